/*
 * Puts an autoreleased object in front of KTZipArchive for archives in memory, forwarding each
 * listing or reading call to it.
 */
#include "kite/core/data/KTZipFile.h"

#include "kite/core/data/KTZipArchive.h"

namespace kite {

KTZipFile* KTZipFile::createWithBuffer(const void* buffer, unsigned long size)
{
    auto archive = KTZipArchive::openBuffer(static_cast<const unsigned char*>(buffer), size);
    if (!archive)
        return nullptr;
    auto* file = new KTZipFile(std::move(archive));
    file->autorelease();
    return file;
}

KTZipFile::KTZipFile(std::unique_ptr<KTZipArchive> archive) : m_pArchive(std::move(archive)) {}

// Defined here because destroying m_pArchive needs the complete KTZipArchive, which the header
// only declares.
KTZipFile::~KTZipFile() = default;

std::string KTZipFile::getFirstFilename() { return m_pArchive->goToFirstEntry(); }

std::string KTZipFile::getNextFilename() { return m_pArchive->goToNextEntry(); }

unsigned char* KTZipFile::getFileData(const std::string& filename, unsigned long* size)
{
    // Lets callers pass a null size, since readEntry writes through its pointer at once.
    unsigned long ignored = 0;
    return m_pArchive->readEntry(filename.c_str(), size != nullptr ? size : &ignored);
}

} // namespace kite
