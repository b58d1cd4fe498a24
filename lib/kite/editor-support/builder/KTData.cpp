/*
 * Takes a private copy of the given bytes, so the caller may free or reuse its buffer after
 * construction.
 */
#include "kite/editor-support/builder/KTData.h"

#include <cstring>

namespace kite::extension {

KTData::KTData(const unsigned char* pBytes, unsigned long nSize) : m_nSize(nSize)
{
    // Leaves m_pBytes null, which delete[] accepts.
    if (nSize == 0)
        return;
    m_pBytes = new unsigned char[nSize];
    std::memcpy(m_pBytes, pBytes, nSize);
}

KTData::~KTData()
{
    delete[] m_pBytes;
}

} // namespace kite::extension
