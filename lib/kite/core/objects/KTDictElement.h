#pragma once
// One entry of a KTDictionary: a string or an integer key and a retained
// value. Entries belong to their dictionary, which creates and frees them.

#include <cstdint>

namespace kite {

class KTDictionary;
class KTObject;

class KTDictElement
{
public:
    /// Longest string key, in bytes.
    static constexpr unsigned int kMaxKeyLen = 256;

    /// The string key; empty for an integer-keyed entry.
    const char* getStrKey() const { return m_szKey; }
    /// The integer key; 0 for a string-keyed entry.
    intptr_t getIntKey() const { return m_iKey; }
    KTObject* getObject() const { return m_pObject; }
    /// The entry after this one in insertion order, or null.
    KTDictElement* getNextElement() const { return m_pNext; }

private:
    friend class KTDictionary;

    /// The key must be at most kMaxKeyLen bytes; the dictionary checks it.
    KTDictElement(const char* pszKey, unsigned int uKeyLength, KTObject* pObject);
    KTDictElement(intptr_t iKey, KTObject* pObject);
    KTDictElement(const KTDictElement&) = delete;
    KTDictElement& operator=(const KTDictElement&) = delete;

    char m_szKey[kMaxKeyLen + 1];
    /// Bytes of the string key (it may hold zero bytes).
    unsigned int m_uKeyLength;
    intptr_t m_iKey;
    KTObject* m_pObject;
    // Insertion-order links, kept by the dictionary.
    KTDictElement* m_pPrev;
    KTDictElement* m_pNext;
};

} // namespace kite
