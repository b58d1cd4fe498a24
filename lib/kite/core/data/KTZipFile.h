#pragma once
// Lists and reads the entries of a zip archive held in the caller's memory
// buffer; the script host loads whole archives of script chunks through it:
// createWithBuffer, getFirstFilename, then getFileData(name) and
// getNextFilename until the empty name.

#include "kite/core/objects/KTObject.h"
#include "kite/core/objects/TypeInfo.h"

#include <memory>
#include <string>

namespace kite {

class KTZipArchive;

class KTZipFile : public KTObject, public TypeInfo
{
public:
    /// An autoreleased reader over the buffer, which is not copied: it must
    /// stay valid and unchanged while the reader is used. Null when the
    /// buffer is null, size is 0 or the bytes are not a readable zip archive.
    static KTZipFile* createWithBuffer(const void* buffer, unsigned long size);

    /// Closes the archive.
    ~KTZipFile() override;

    long getClassTypeInfo() override { return ktClassTypeId<KTZipFile>(); }

    /// The first entry's name (it becomes current), or "".
    std::string getFirstFilename();
    /// Moves to the next entry; its name, or "" at the end.
    std::string getNextFilename();
    /// The entry's uncompressed bytes (malloc'd; the caller frees them with
    /// free()) and *size; null with *size 0 when absent or unreadable. Names
    /// are matched exactly, letter case included.
    unsigned char* getFileData(const std::string& filename, unsigned long* size);

private:
    explicit KTZipFile(std::unique_ptr<KTZipArchive> archive);

    std::unique_ptr<KTZipArchive> m_pArchive;
};

} // namespace kite
