/*
 * Lets minizip read an archive from a path or straight from memory, and hands out entries as
 * malloc'd blocks. For memory, a table of callbacks stands in for file access, working on one
 * MemoryStream that the archive object owns. Listing and reading share minizip's single current
 * entry: readEntry moves it, so a walk with goToNextEntry goes on from the entry read last. The
 * archive size taken when opening bounds what an entry's header may claim before readEntry
 * allocates.
 */
#include "kite/core/data/KTZipArchive.h"

#include "kite/core/data/ZipUtils.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <unzip.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace kite {

// The caller's buffer seen as a file by minizip.
struct KTZipArchive::MemoryStream {
    const unsigned char* data;
    unsigned long long size;
    // Stays at or below size: memorySeek refuses targets past the end and memoryRead stops there,
    // so size - position cannot wrap.
    unsigned long long position;
};

namespace {

constexpr size_t kMaxEntryNameLength = 1024;
// unzReadCurrentFile takes an unsigned count and answers an int.
constexpr unsigned long kReadChunk = 1u << 30;

using MemoryStream = KTZipArchive::MemoryStream;

voidpf memoryOpen(voidpf opaque, const void*, int mode)
{
    // Modes that write or create are refused. The stream handed back is the opaque pointer itself,
    // so closing has no second object to free.
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    static_cast<MemoryStream*>(opaque)->position = 0;
    return opaque;
}

uLong memoryRead(voidpf, voidpf stream, void* buf, uLong size)
{
    auto* s = static_cast<MemoryStream*>(stream);
    unsigned long long left = s->size - s->position;
    // Near the end the read is cut short and the smaller count tells minizip so: with 100 bytes,
    // position 90 and a request of 64, 10 are copied.
    uLong n = size < left ? size : static_cast<uLong>(left);
    memcpy(buf, s->data + s->position, n);
    s->position += n;
    return n;
}

uLong memoryWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T memoryTell(voidpf, voidpf stream) { return static_cast<MemoryStream*>(stream)->position; }

long memorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* s = static_cast<MemoryStream*>(stream);
    unsigned long long base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = s->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = s->size;
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    // The offset is unsigned, so moves only go forward from the base. Comparing with the room left
    // avoids the overflow that base + offset could have: size 100 and base 90 allow offsets 0 to
    // 10, and 10 lands exactly at the end.
    if (offset > s->size - base)
        return -1;
    s->position = base + offset;
    return 0;
}

int memoryClose(voidpf, voidpf) { return 0; }
int memoryError(voidpf, voidpf) { return 0; }

// Whether the sizes in an entry's header can be true for this archive.
bool plausibleEntry(const unz_file_info64& info, unsigned long long archiveSize)
{
    if (info.compressed_size > archiveSize)
        return false;
    // Stored entries (method 0) must have equal sizes. The rest are held to the deflate limit: 10
    // compressed bytes may declare at most 10 * 1032 + 1032 = 11352.
    if (info.compression_method == 0)
        return info.uncompressed_size == info.compressed_size;
    return info.uncompressed_size <= ZipUtils::ktMaxInflatedLength(info.compressed_size);
}

// Reads the open current entry whole; false on a short or failed read.
bool readWhole(unzFile zip, unsigned char* buffer, unsigned long long size)
{
    unsigned long long done = 0;
    while (done < size) {
        unsigned long long left = size - done;
        unsigned int part = static_cast<unsigned int>(left < kReadChunk ? left : kReadChunk);
        int n = unzReadCurrentFile(zip, buffer + done, part);
        // A zero before done reaches size means the data ran out early, which fails just like an
        // error code.
        if (n <= 0)
            return false;
        done += static_cast<unsigned long long>(n);
    }
    // Nothing may follow the declared size.
    unsigned char extra = 0;
    return unzReadCurrentFile(zip, &extra, 1) == 0;
}

} // namespace

std::unique_ptr<KTZipArchive> KTZipArchive::openFile(const char* path)
{
    if (path == nullptr || *path == '\0')
        return nullptr;
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return nullptr;
    unzFile zip = unzOpen64(path);
    if (zip == nullptr) {
        KTLog("KTZipArchive: %s is not a readable zip archive", path);
        return nullptr;
    }
    return std::unique_ptr<KTZipArchive>(new KTZipArchive(zip, size, nullptr));
}

std::unique_ptr<KTZipArchive> KTZipArchive::openBuffer(const unsigned char* buffer, unsigned long size)
{
    if (buffer == nullptr || size == 0)
        return nullptr;
    auto memory = std::make_unique<MemoryStream>(MemoryStream{buffer, size, 0});
    zlib_filefunc64_def functions{};
    functions.zopen64_file = memoryOpen;
    functions.zread_file = memoryRead;
    functions.zwrite_file = memoryWrite;
    functions.ztell64_file = memoryTell;
    functions.zseek64_file = memorySeek;
    functions.zclose_file = memoryClose;
    functions.zerror_file = memoryError;
    functions.opaque = memory.get();
    unzFile zip = unzOpen2_64("", &functions);
    if (zip == nullptr) {
        KTLog("KTZipArchive: the buffer is not a readable zip archive");
        return nullptr;
    }
    // The stream's address survives the move of its owner, so the opaque pointer given to minizip
    // stays valid.
    return std::unique_ptr<KTZipArchive>(new KTZipArchive(zip, size, std::move(memory)));
}

KTZipArchive::KTZipArchive(void* handle, unsigned long long archiveSize,
                           std::unique_ptr<MemoryStream> memory)
    : m_pHandle(handle), m_uArchiveSize(archiveSize), m_pMemory(std::move(memory))
{
}

// The body runs before the members are destroyed, so m_pMemory still exists while unzClose calls
// back into the stream functions.
KTZipArchive::~KTZipArchive() { unzClose(m_pHandle); }

std::string KTZipArchive::goToFirstEntry()
{
    if (unzGoToFirstFile(m_pHandle) != UNZ_OK)
        return std::string();
    return currentEntryName();
}

std::string KTZipArchive::goToNextEntry()
{
    if (unzGoToNextFile(m_pHandle) != UNZ_OK)
        return std::string();
    return currentEntryName();
}

std::string KTZipArchive::currentEntryName()
{
    // minizip leaves a name that fills the buffer unterminated: the extra
    // zero byte ends it.
    char name[kMaxEntryNameLength + 1] = {};
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(m_pHandle, &info, name, kMaxEntryNameLength, nullptr, 0, nullptr, 0)
        != UNZ_OK)
        return std::string();
    return name;
}

unsigned char* KTZipArchive::readEntry(const char* filename, unsigned long* size)
{
    *size = 0;
    if (filename == nullptr || unzLocateFile(m_pHandle, filename, 1) != UNZ_OK)
        return nullptr;
    unz_file_info64 info;
    // The size must stay below ULONG_MAX so that the + 1 in the malloc below cannot wrap to 0 and
    // the count fits *size.
    if (unzGetCurrentFileInfo64(m_pHandle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
        || !plausibleEntry(info, m_uArchiveSize) || info.uncompressed_size >= ULONG_MAX) {
        KTLog("KTZipArchive: entry %s has a damaged header", filename);
        return nullptr;
    }
    if (unzOpenCurrentFile(m_pHandle) != UNZ_OK) {
        KTLog("KTZipArchive: cannot open entry %s", filename);
        return nullptr;
    }
    // The spare byte gives an empty entry a real pointer, so null keeps meaning failure.
    auto* buffer = static_cast<unsigned char*>(malloc(info.uncompressed_size + 1));
    bool ok = buffer != nullptr && readWhole(m_pHandle, buffer, info.uncompressed_size);
    // Closing after a complete read also checks the entry's CRC.
    ok = unzCloseCurrentFile(m_pHandle) == UNZ_OK && ok;
    if (!ok) {
        KTLog("KTZipArchive: entry %s is damaged", filename);
        free(buffer);
        return nullptr;
    }
    *size = static_cast<unsigned long>(info.uncompressed_size);
    return buffer;
}

} // namespace kite
