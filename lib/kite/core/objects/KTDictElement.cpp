/*
 * Builds dictionary entries under a string or an integer key. The value pointer is stored without
 * a retain, so the dictionary must take the reference itself.
 */
#include "kite/core/objects/KTDictElement.h"

#include <cstring>

namespace kite {

KTDictElement::KTDictElement(const char* pszKey, unsigned int uKeyLength, KTObject* pObject)
    : m_szKey(), m_uKeyLength(uKeyLength), m_iKey(0), m_pObject(pObject), m_pPrev(nullptr), m_pNext(nullptr)
{
    // The buffer starts zeroed, so even a 256-byte key is followed by a zero byte.
    memcpy(m_szKey, pszKey, uKeyLength);
}

KTDictElement::KTDictElement(intptr_t iKey, KTObject* pObject)
    : m_szKey(), m_uKeyLength(0), m_iKey(iKey), m_pObject(pObject), m_pPrev(nullptr), m_pNext(nullptr)
{
}

} // namespace kite
