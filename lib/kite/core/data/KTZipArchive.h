#pragma once
// An open zip archive (minizip), read from a file or from a caller's memory
// buffer; closed when destroyed. Entries are read whole into memory; nothing
// is ever extracted to disk here. Archives come from downloads: every size
// in an entry's header is checked against the archive before memory is
// allocated for it, and a damaged entry (bad data, check value or length)
// fails with a log line.

#include <memory>
#include <string>

namespace kite {

class KTZipArchive
{
public:
    /// Null when the file cannot be opened or is not a zip archive.
    static std::unique_ptr<KTZipArchive> openFile(const char* path);
    /// Reads through the buffer without copying it: it must stay valid and
    /// unchanged while the archive is used. Null for a null or empty buffer
    /// or when the bytes are not a zip archive.
    static std::unique_ptr<KTZipArchive> openBuffer(const unsigned char* buffer, unsigned long size);

    ~KTZipArchive();
    KTZipArchive(const KTZipArchive&) = delete;
    KTZipArchive& operator=(const KTZipArchive&) = delete;

    /// Makes the first entry current; its name (up to 1024 bytes), or "" when
    /// the archive is empty or the entry's header is unreadable.
    std::string goToFirstEntry();
    /// Moves to the next entry; its name, or "" at the end or on an error.
    std::string goToNextEntry();
    /// The uncompressed bytes of the entry with exactly this name (case
    /// sensitive), malloc'd (the caller frees them with free()), and their
    /// count in *size; null with *size 0 when absent or unreadable. An empty
    /// entry gives a buffer with size 0. Makes the entry current.
    unsigned char* readEntry(const char* filename, unsigned long* size);

    /// The caller's buffer as minizip's file (defined in the source).
    struct MemoryStream;

private:

    KTZipArchive(void* handle, unsigned long long archiveSize, std::unique_ptr<MemoryStream> memory);
    std::string currentEntryName();

    void* m_pHandle; // the minizip unzFile
    unsigned long long m_uArchiveSize;
    std::unique_ptr<MemoryStream> m_pMemory; // set for archives in memory
};

} // namespace kite
