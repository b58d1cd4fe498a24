#pragma once
// An immutable, owned copy of a block of bytes (a document read from disk),
// shared by reference count between the readers that decode it.

#include "kite/core/objects/KTObject.h"

namespace kite::extension {

class KTData : public KTObject
{
public:
    /// Copies nSize bytes from pBytes (which may be null when nSize is 0).
    KTData(const unsigned char* pBytes, unsigned long nSize);
    ~KTData() override;

    const unsigned char* getBytes() const { return m_pBytes; }
    unsigned long getSize() const { return m_nSize; }

private:
    /// Owned array; null for an empty block.
    unsigned char* m_pBytes = nullptr;
    unsigned long m_nSize = 0;
};

} // namespace kite::extension
