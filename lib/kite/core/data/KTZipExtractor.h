#pragma once
// Unpacks a zip archive file into a folder, entry by entry in archive order,
// streaming each file through one 8192-byte buffer: the unzip routine of the
// downloader, the updater and the assets manager. Archives come from
// downloads: entries whose names are absolute or hold a ".." component are
// skipped, folders are made only for directory entries (mode 0755 under the
// process's umask; an existing folder counts as made), and a file's parent
// folders are not made for it. Files written before a failure stay. Any
// thread; one extractor per thread.

#include <string>

namespace kite {

class KTZipExtractor
{
public:
    /// Bytes copied per read.
    static constexpr unsigned kBlockSize = 8192;

    /// Opens the archive and reads its global information; see isOpen.
    explicit KTZipExtractor(const std::string& archivePath);
    /// Closes the archive.
    ~KTZipExtractor();
    KTZipExtractor(const KTZipExtractor&) = delete;
    KTZipExtractor& operator=(const KTZipExtractor&) = delete;

    /// Whether the archive opened; else getError tells why.
    bool isOpen() const { return m_pHandle != nullptr; }

    /// Writes every entry under destination, used as a prefix as given (so
    /// it normally ends in "/"). False at the first failure, with its text
    /// in getError: "can not read file info", "can not open file " + name,
    /// "can not open destination file ", "can not read zip file " + name +
    /// ", error code is " + the read or check error, "can not read next file".
    bool extractTo(const std::string& destination);

    /// The failure's text; empty after success.
    const std::string& getError() const { return m_error; }

    /// Makes the folder (mode 0755 under the umask); true when it exists
    /// afterwards.
    static bool makeFolder(const std::string& path);
    /// Whether an entry name is absolute or holds a ".." component.
    static bool isUnsafeEntryName(const std::string& name);

private:
    bool extractCurrentEntry(const std::string& destination, const std::string& name);

    void* m_pHandle = nullptr; // the minizip unzFile
    std::string m_error;
};

} // namespace kite
