#pragma once
// The engine's keyed container: retained values under string keys (at most
// 256 bytes, compared byte for byte) or under integer keys, iterated in
// insertion order. The first setObject fixes the key kind for good.

#include "kite/core/objects/KTDictElement.h"
#include "kite/core/objects/KTObject.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kite {

class KTArray;
class KTString;

/// Walks the entries of a dictionary (which may be null) in insertion order.
/// The current entry may be removed inside the loop.
#define KTDICT_FOREACH(__dict__, __el__)                                                         \
    for (::kite::KTDictElement *__el__ = (__dict__) ? (__dict__)->getFirstElement() : nullptr,  \
                               *__el__##_next = __el__ ? __el__->getNextElement() : nullptr;    \
         __el__ != nullptr;                                                                     \
         __el__ = __el__##_next, __el__##_next = __el__ ? __el__->getNextElement() : nullptr)

class KTDictionary : public KTObject
{
public:
    enum KTDictType
    {
        kKTDictUnknown = 0,
        kKTDictStr,
        kKTDictInt,
    };

    /// Factories return autoreleased dictionaries.
    static KTDictionary* create();
    /// A deep copy of src.
    static KTDictionary* createWithDictionary(KTDictionary* srcDict);
    /// A property-list dictionary file read through the file utilities; null
    /// when the file cannot be read.
    static KTDictionary* createWithContentsOfFile(const char* pFileName);
    /// The same, owned by the caller and kept out of the pool, so a worker
    /// thread may use it.
    static KTDictionary* createWithContentsOfFileThreadSafe(const char* pFileName);

    KTDictionary();
    /// Releases every value.
    ~KTDictionary() override;

    unsigned int count() const;
    /// The keys in insertion order (a KTString per string key, a KTInteger per
    /// integer key), autoreleased; null when there are no entries.
    KTArray* allKeys();
    /// The keys whose value is the object itself (identity), in insertion
    /// order; null when there are no entries, empty when none matches.
    KTArray* allKeysForObject(KTObject* object);

    /// The value, or null (also while no key kind is set or for a key of the
    /// other kind).
    KTObject* objectForKey(const std::string& key);
    KTObject* objectForKey(intptr_t key);
    /// The value when it is a KTString; otherwise a new autoreleased empty
    /// string. Never null.
    const KTString* valueForKey(const std::string& key);
    const KTString* valueForKey(intptr_t key);

    /// Retains the object under the key; a key already present moves to the
    /// end of the insertion order with its new value (the old one released).
    /// A null object, a string key over 256 bytes, or a key of the other kind
    /// than the dictionary's is refused with a log line.
    void setObject(KTObject* pObject, const std::string& key);
    void setObject(KTObject* pObject, intptr_t key);

    /// Removes the entry and releases its value; absent → nothing.
    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(intptr_t key);
    /// removeObjectForKey with the text of every KTString in the array.
    void removeObjectsForKeys(KTArray* pKeyArray);
    /// Removes every entry (releasing the values); the key kind stays.
    void removeAllObjects();
    /// The value under a randomly picked key; null when empty.
    KTObject* randomObject();
    /// Writes the dictionary as a property list; false on failure.
    bool writeToFile(const char* fullPath);

    /// Deep copy owned by the caller: every value's copy() under the same key.
    KTObject* copyWithZone(KTZone* pZone) override;
    void acceptVisitor(KTDataVisitor& visitor) override;

    KTDictType getDictType() const { return m_eDictType; }
    /// The first entry in insertion order, or null (see KTDICT_FOREACH).
    KTDictElement* getFirstElement() const { return m_pFirst; }

private:
    static std::string elementKey(const KTDictElement* pElement);
    bool acceptsKind(KTDictType kind, const char* operation);
    void appendElement(KTDictElement* pElement);
    void removeElement(KTDictElement* pElement);
    KTDictElement* findElement(const std::string& key) const;
    KTDictElement* findElement(intptr_t key) const;
    template <typename Key> void setObjectForKey(KTObject* pObject, const Key& key);
    KTArray* keysMatching(KTObject* pObject, bool bAll);

    // Hash indexes over the entries; string views point into each entry's key.
    std::unordered_map<std::string_view, KTDictElement*> m_strIndex;
    std::unordered_map<intptr_t, KTDictElement*> m_intIndex;
    // Insertion-order list of the owned entries.
    KTDictElement* m_pFirst;
    KTDictElement* m_pLast;
    KTDictType m_eDictType;
};

} // namespace kite
