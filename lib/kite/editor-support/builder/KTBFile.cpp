/*
 * Makes the wrapper autoreleased and drops its hold on the embedded node when it dies.
 */
#include "kite/editor-support/builder/KTBFile.h"

namespace kite::extension {

KTBFile* KTBFile::create()
{
    auto* pFile = new KTBFile();
    return ktAutoreleasedIf(pFile, pFile->init());
}

KTBFile::~KTBFile()
{
    if (m_pEmbeddedNode != nullptr)
        m_pEmbeddedNode->release();
}

} // namespace kite::extension
