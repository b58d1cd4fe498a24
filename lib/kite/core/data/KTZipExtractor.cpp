/*
 * Walks a zip archive from its first entry and writes what it finds below a path prefix. extractTo
 * drives the walk: it checks each name, makes folders for names ending in a slash and passes the
 * others to extractCurrentEntry, which streams the current entry to disk. Both report through
 * m_error and a false result. A failing file entry ends the walk, whereas a refused name is only
 * logged and passed over.
 */
#include "kite/core/data/KTZipExtractor.h"

#include "kite/core/platform/ios/KTCommon.h"

#include <unzip.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace kite {

namespace {

// minizip stops filling a name at this length; longer names are cut.
constexpr unsigned kMaxEntryNameLength = 512;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

} // namespace

KTZipExtractor::KTZipExtractor(const std::string& archivePath)
{
    m_pHandle = unzOpen64(archivePath.c_str());
    if (m_pHandle == nullptr) {
        m_error = "can not open downloaded zip file ";
        KTLog("%s %s", m_error.c_str(), archivePath.c_str());
        return;
    }
    unz_global_info64 info;
    if (unzGetGlobalInfo64(m_pHandle, &info) != UNZ_OK) {
        m_error = "can not read file global info of file";
        KTLog("%s", m_error.c_str());
        unzClose(m_pHandle);
        // Null makes isOpen false and keeps the destructor from closing the handle again.
        m_pHandle = nullptr;
    }
}

KTZipExtractor::~KTZipExtractor()
{
    if (m_pHandle != nullptr)
        unzClose(m_pHandle);
}

bool KTZipExtractor::makeFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST)
        return true;
    return false;
}

bool KTZipExtractor::isUnsafeEntryName(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return true;
    size_t start = 0;
    // The bound includes size itself, for the empty part after a final slash. In "a/.." the parts
    // are "a" and "..", so it is refused; "a..b" is one part and passes.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

bool KTZipExtractor::extractTo(const std::string& destination)
{
    // Returns before m_error is cleared, so the constructor's message remains readable.
    if (!isOpen())
        return false;
    m_error.clear();
    int status = unzGoToFirstFile(m_pHandle);
    while (status == UNZ_OK) {
        // A name that fills the buffer is left unterminated: the extra byte ends it.
        char name[kMaxEntryNameLength + 1] = {};
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(m_pHandle, &info, name, kMaxEntryNameLength, nullptr, 0, nullptr, 0)
            != UNZ_OK) {
            m_error = "can not read file info";
            return false;
        }
        const std::string entry = name;
        if (isUnsafeEntryName(entry)) {
            KTLog("KTZipExtractor: entry %s is skipped (absolute or with ..)", name);
        } else if (entry.back() == '/') {
            // Makes parents before children: "a/b/" gives "a", then "a/b", each after the
            // destination prefix.
            for (size_t slash = entry.find('/'); slash != std::string::npos; slash = entry.find('/', slash + 1))
                makeFolder(destination + entry.substr(0, slash));
        } else if (!extractCurrentEntry(destination, entry)) {
            return false;
        }
        status = unzGoToNextFile(m_pHandle);
    }
    if (status != UNZ_END_OF_LIST_OF_FILE) {
        m_error = "can not read next file";
        return false;
    }
    return true;
}

bool KTZipExtractor::extractCurrentEntry(const std::string& destination, const std::string& name)
{
    if (unzOpenCurrentFile(m_pHandle) != UNZ_OK) {
        m_error = "can not open file " + name;
        return false;
    }
    std::unique_ptr<FILE, FileCloser> out(std::fopen((destination + name).c_str(), "wb"));
    if (!out) {
        m_error = "can not open destination file ";
        unzCloseCurrentFile(m_pHandle);
        return false;
    }
    char buffer[kBlockSize];
    int read = 0;
    // A 20000-byte entry comes as 8192, 8192 and 3616 bytes, then 0. After the loop read is 0 for
    // a full copy and negative for a failure, a short write included.
    while ((read = unzReadCurrentFile(m_pHandle, buffer, kBlockSize)) > 0) {
        if (std::fwrite(buffer, 1, static_cast<size_t>(read), out.get()) != static_cast<size_t>(read)) {
            read = UNZ_ERRNO;
            break;
        }
    }
    // Closing after the whole entry was read also checks its CRC: a damaged
    // entry fails instead of leaving wrong bytes behind as a success.
    const int closed = unzCloseCurrentFile(m_pHandle);
    if (read == 0 && closed != UNZ_OK)
        read = closed;
    // fclose flushes the last buffered bytes, so its result counts too. release() gives up
    // ownership first, or the file would be closed twice; when read is negative this part is
    // skipped and out closes the file on return.
    if (read < 0 || std::fclose(out.release()) != 0) {
        m_error = "can not read zip file " + name + ", error code is " + std::to_string(read < 0 ? read : UNZ_ERRNO);
        return false;
    }
    return true;
}

} // namespace kite
