/*
 * Implements a map of retained values as a hash index paired with a doubly linked list: lookups
 * use the index of the current key kind, while iteration, copying and key listing follow the list.
 * Writes go through setObjectForKey, which fixes the key kind and then works with findElement,
 * removeElement and appendElement. The last two change index and list together, so both describe
 * the same entries. Releasing a value may run its destructor, so the bookkeeping is finished
 * before that release.
 */
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/data/KTAssetFailure.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTCopyInProgress.h"
#include "kite/core/objects/KTDataVisitor.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <cstring>
#include <type_traits>

namespace kite {

namespace {

// The two overloads turn the C++ type of a key into its key kind, which lets the setObjectForKey
// template serve both. The key's value plays no part.
KTDictionary::KTDictType kindOf(const std::string&)
{
    return KTDictionary::kKTDictStr;
}

KTDictionary::KTDictType kindOf(intptr_t)
{
    return KTDictionary::kKTDictInt;
}

} // namespace

KTDictionary* KTDictionary::create()
{
    return static_cast<KTDictionary*>((new KTDictionary())->autorelease());
}

KTDictionary* KTDictionary::createWithDictionary(KTDictionary* srcDict)
{
    KTObject* pCopy = srcDict != nullptr ? srcDict->copy() : nullptr;
    // Null comes back for a null source and also when the copy fails, for instance because one
    // value cannot be copied.
    return pCopy != nullptr ? static_cast<KTDictionary*>(pCopy->autorelease()) : nullptr;
}

KTDictionary* KTDictionary::createWithContentsOfFile(const char* pFileName)
{
    KTDictionary* pDict = createWithContentsOfFileThreadSafe(pFileName);
    if (pDict == nullptr) {
        KTAssetFailure::report(pFileName, "KTDictionary:createWithContentsOfFile");
        return nullptr;
    }
    // The loader's owned reference passes to the pool here, so a caller that keeps the dictionary
    // must retain it.
    return static_cast<KTDictionary*>(pDict->autorelease());
}

KTDictionary* KTDictionary::createWithContentsOfFileThreadSafe(const char* pFileName)
{
    return KTFileUtils::sharedFileUtils()->createKTDictionaryWithContentsOfFile(pFileName != nullptr ? pFileName : "");
}

bool KTDictionary::writeToFile(const char* fullPath)
{
    return KTFileUtils::sharedFileUtils()->writeToFile(this, fullPath != nullptr ? fullPath : "");
}

KTDictionary::KTDictionary() : m_pFirst(nullptr), m_pLast(nullptr), m_eDictType(kKTDictUnknown)
{
}

KTDictionary::~KTDictionary()
{
    // The list owns the entries; removeElement unlinks and frees each one and releases its value.
    while (m_pFirst != nullptr)
        removeElement(m_pFirst);
}

unsigned int KTDictionary::count() const
{
    // While the kind is unknown this reads the string index, which is still empty then, so the
    // count is 0.
    return static_cast<unsigned int>(m_eDictType == kKTDictInt ? m_intIndex.size() : m_strIndex.size());
}

KTArray* KTDictionary::allKeys()
{
    return keysMatching(nullptr, true);
}

KTArray* KTDictionary::allKeysForObject(KTObject* object)
{
    return keysMatching(object, false);
}

KTArray* KTDictionary::keysMatching(KTObject* pObject, bool bAll)
{
    if (count() == 0)
        return nullptr;
    KTArray* pKeys = KTArray::createWithCapacity(bAll ? count() : 1);
    for (KTDictElement* pElement = m_pFirst; pElement != nullptr; pElement = pElement->m_pNext)
    {
        if (!bAll && pElement->getObject() != pObject)
            continue;
        // The cast to int narrows wide integer keys: with a 64-bit intptr_t, 4294967297 (2^32 + 1)
        // is listed as 1. String keys are rebuilt with their full stored length.
        KTObject* pKey = m_eDictType == kKTDictStr
                             ? static_cast<KTObject*>(new KTString(elementKey(pElement)))
                             : new KTInteger(static_cast<int>(pElement->getIntKey()));
        pKeys->addObject(pKey);
        pKey->release();
    }
    return pKeys;
}

KTObject* KTDictionary::objectForKey(const std::string& key)
{
    KTDictElement* pElement = findElement(key);
    return pElement != nullptr ? pElement->getObject() : nullptr;
}

KTObject* KTDictionary::objectForKey(intptr_t key)
{
    KTDictElement* pElement = findElement(key);
    return pElement != nullptr ? pElement->getObject() : nullptr;
}

const KTString* KTDictionary::valueForKey(const std::string& key)
{
    // dynamic_cast gives null both for an absent key and for a value of another class, so the two
    // cases share the fallback below.
    KTString* pString = dynamic_cast<KTString*>(objectForKey(key));
    return pString != nullptr ? pString : KTString::create("");
}

const KTString* KTDictionary::valueForKey(intptr_t key)
{
    KTString* pString = dynamic_cast<KTString*>(objectForKey(key));
    return pString != nullptr ? pString : KTString::create("");
}

void KTDictionary::setObject(KTObject* pObject, const std::string& key)
{
    if (key.size() > KTDictElement::kMaxKeyLen) {
        // Longer keys could not be found again under their full text.
        KTLog("KTDictionary::setObject: key of %zu bytes refused, the limit is %u", key.size(),
              KTDictElement::kMaxKeyLen);
        return;
    }
    setObjectForKey(pObject, key);
}

void KTDictionary::setObject(KTObject* pObject, intptr_t key)
{
    setObjectForKey(pObject, key);
}

template <typename Key> void KTDictionary::setObjectForKey(KTObject* pObject, const Key& key)
{
    if (pObject == nullptr) {
        KTLog("KTDictionary::setObject: a null object cannot be stored");
        return;
    }
    // The kind is fixed only after the null check, so a refused null object leaves a new
    // dictionary open to either kind. A first insert then passes the acceptsKind test by
    // construction.
    if (m_eDictType == kKTDictUnknown)
        m_eDictType = kindOf(key);
    if (!acceptsKind(kindOf(key), "setObject"))
        return;

    // Storing the same object under its key again changes nothing: no reference is added and the
    // entry keeps its place.
    KTDictElement* pElement = findElement(key);
    if (pElement != nullptr && pElement->getObject() == pObject)
        return;
    // A replaced key moves to the end of the insertion order; the old value
    // is held until the new entry stands, in case it owns the new one.
    KTObject* pOld = nullptr;
    // With keys a, b, c, replacing a gives the order b, c, a, because the entry is removed here
    // and a new one is appended below.
    if (pElement != nullptr) {
        pOld = pElement->getObject();
        pOld->retain();
        removeElement(pElement);
    }
    // This reference belongs to the new entry, whose constructor takes none; removeElement gives
    // it back.
    pObject->retain();
    // The choice must be made at compile time, since only a string key has data() and size().
    if constexpr (std::is_same_v<Key, std::string>)
        appendElement(new KTDictElement(key.data(), static_cast<unsigned int>(key.size()), pObject));
    else
        appendElement(new KTDictElement(key, pObject));
    // Released last: the old value's destructor may run here, when index and list are complete
    // again.
    if (pOld != nullptr)
        pOld->release();
}

void KTDictionary::removeObjectForKey(const std::string& key)
{
    // Releasing the value may run code that drops other references to this dictionary, hence the
    // hold across the removal.
    KTObjectHold hold(this);
    if (KTDictElement* pElement = findElement(key))
        removeElement(pElement);
}

void KTDictionary::removeObjectForKey(intptr_t key)
{
    KTObjectHold hold(this);
    if (KTDictElement* pElement = findElement(key))
        removeElement(pElement);
}

void KTDictionary::removeObjectsForKeys(KTArray* pKeyArray)
{
    if (pKeyArray == nullptr)
        return;
    KTObjectHold hold(this);
    // The array may itself be a value of this dictionary, and removing its entry would release it
    // while the loop still reads it.
    KTObjectHold holdKeys(pKeyArray);
    ktArray* keys = pKeyArray->data;
    // Stops at the first null slot and skips elements that are not KTString. On an integer-keyed
    // dictionary findElement misses for every text, so nothing is removed.
    for (unsigned int i = 0; i < keys->num && keys->arr[i] != nullptr; ++i)
        if (KTString* pKey = dynamic_cast<KTString*>(keys->arr[i]))
            removeObjectForKey(std::string(pKey->getCString(), pKey->length()));
}

void KTDictionary::removeAllObjects()
{
    KTObjectHold hold(this);
    // Takes the head afresh on each pass, because a released value's destructor may change the
    // list.
    while (m_pFirst != nullptr)
        removeElement(m_pFirst);
}

KTObject* KTDictionary::randomObject()
{
    KTArray* pKeys = allKeys();
    if (pKeys == nullptr)
        return nullptr;
    // The picked key's position names the entry, so integer keys wider than
    // the 32-bit key objects still find their value.
    unsigned int index = pKeys->indexOfObject(pKeys->randomObject());
    // allKeys follows the list order, so index 2 means the third entry, two steps from m_pFirst.
    KTDictElement* pElement = m_pFirst;
    while (index-- > 0)
        pElement = pElement->m_pNext;
    return pElement->getObject();
}

KTObject* KTDictionary::copyWithZone(KTZone*)
{
    // The guard lives through the whole loop. A value that leads back here meets a refused guard
    // in the nested call, and the resulting null makes each enclosing container copy fail in turn.
    KTCopyInProgress copying(this);
    if (!copying.entered())
        return nullptr;
    KTDictionary* pCopy = new KTDictionary();
    for (KTDictElement* pElement = m_pFirst; pElement != nullptr; pElement = pElement->m_pNext)
    {
        KTObject* pValue = pElement->getObject()->copy();
        if (pValue == nullptr) {
            // Dropping the entry silently would hand back a smaller dictionary.
            if (!KTCopyInProgress::cycleFound())
                KTLog("KTDictionary::copy: a value cannot be copied");
            // Also releases the values copied so far, through the destructor.
            pCopy->release();
            return nullptr;
        }
        // Inserting in list order gives the copy the same order and key kind. setObject takes its
        // own reference, so the one from copy() is dropped afterwards. A source without entries
        // leaves the copy's kind unset.
        if (m_eDictType == kKTDictStr)
            pCopy->setObject(pValue, elementKey(pElement));
        else
            pCopy->setObject(pValue, pElement->getIntKey());
        pValue->release();
    }
    return pCopy;
}

void KTDictionary::acceptVisitor(KTDataVisitor& visitor)
{
    visitor.visit(this);
}

std::string KTDictionary::elementKey(const KTDictElement* pElement)
{
    // The stored length is passed because a key may hold zero bytes; the pointer alone would cut
    // such a key at the first one.
    return std::string(pElement->m_szKey, pElement->m_uKeyLength);
}

bool KTDictionary::acceptsKind(KTDictType kind, const char* operation)
{
    if (kind == m_eDictType)
        return true;
    // setObjectForKey sets the kind before it asks, so the dictionary's kind is string or integer
    // by the time this message is built.
    KTLog("KTDictionary::%s: %s key used on a dictionary of %s keys", operation,
          kind == kKTDictStr ? "a string" : "an integer", m_eDictType == kKTDictStr ? "string" : "integer");
    return false;
}

void KTDictionary::appendElement(KTDictElement* pElement)
{
    // The key must not be present yet: emplace would keep the old index entry while the list
    // gained a second one. The view points into the entry's own buffer, not the caller's string,
    // and so stays valid as long as the entry lives.
    if (m_eDictType == kKTDictStr)
        m_strIndex.emplace(std::string_view(pElement->m_szKey, pElement->m_uKeyLength), pElement);
    else
        m_intIndex.emplace(pElement->m_iKey, pElement);
    pElement->m_pPrev = m_pLast;
    if (m_pLast != nullptr)
        m_pLast->m_pNext = pElement;
    else
        m_pFirst = pElement;
    m_pLast = pElement;
}

void KTDictionary::removeElement(KTDictElement* pElement)
{
    // The index must be erased before the entry is deleted, since its string view points into that
    // entry.
    if (m_eDictType == kKTDictStr)
        m_strIndex.erase(std::string_view(pElement->m_szKey, pElement->m_uKeyLength));
    else
        m_intIndex.erase(pElement->m_iKey);
    (pElement->m_pPrev != nullptr ? pElement->m_pPrev->m_pNext : m_pFirst) = pElement->m_pNext;
    (pElement->m_pNext != nullptr ? pElement->m_pNext->m_pPrev : m_pLast) = pElement->m_pPrev;
    // The value pointer is saved before the entry is freed and released last. A destructor that
    // calls back into the dictionary then finds index and list in agreement.
    KTObject* pObject = pElement->m_pObject;
    delete pElement;
    pObject->release();
}

KTDictElement* KTDictionary::findElement(const std::string& key) const
{
    // A key of the other kind is a quiet miss here, whereas setObject logs it.
    if (m_eDictType != kKTDictStr)
        return nullptr;
    auto it = m_strIndex.find(std::string_view(key));
    return it != m_strIndex.end() ? it->second : nullptr;
}

KTDictElement* KTDictionary::findElement(intptr_t key) const
{
    // The kind decides, not the key's value, so 0 is an ordinary integer key.
    if (m_eDictType != kKTDictInt)
        return nullptr;
    auto it = m_intIndex.find(key);
    return it != m_intIndex.end() ? it->second : nullptr;
}

} // namespace kite
