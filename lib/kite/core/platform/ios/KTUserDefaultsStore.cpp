/*
 * Keeps settings as text in a map that is filled once, at construction, from a property list.
 * Lookups and changes touch the map alone. synchronize() builds a fresh dictionary from the whole
 * map and hands it to the file writer, so an entry the constructor left out is missing from the
 * next write too.
 */
#include "kite/core/platform/ios/KTUserDefaultsStore.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <memory>

namespace kite {

namespace {

std::unique_ptr<KTUserDefaultsStore> s_standardStore;

} // namespace

// The store stays owned by s_standardStore. A pointer from here dangles after
// resetStandardStore(), so fetch it anew instead of keeping it.
KTUserDefaultsStore* KTUserDefaultsStore::standardStore()
{
    if (!s_standardStore)
        s_standardStore.reset(new KTUserDefaultsStore());
    return s_standardStore.get();
}

void KTUserDefaultsStore::resetStandardStore() { s_standardStore.reset(); }

KTUserDefaultsStore::KTUserDefaultsStore()
    : m_sFilePath(KTFileUtils::sharedFileUtils()->getWritablePath() + "UserDefaults.plist")
{
    KTFileUtils* utils = KTFileUtils::sharedFileUtils();
    if (!utils->isFileExist(m_sFilePath))
        return;
    KTDictionary* stored = utils->createKTDictionaryWithContentsOfFile(m_sFilePath);
    if (stored == nullptr) {
        KTLog("KTUserDefaultsStore: %s is unreadable; starting empty", m_sFilePath.c_str());
        return;
    }
    KTDICT_FOREACH(stored, element)
    {
        // Only string elements pass the cast; a nested array or dictionary is left out of the map.
        if (auto* value = dynamic_cast<KTString*>(element->getObject()))
            m_values[element->getStrKey()] = std::string(value->getCString(), value->length());
    }
    stored->release();
}

std::optional<std::string> KTUserDefaultsStore::objectForKey(const std::string& key) const
{
    auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

void KTUserDefaultsStore::setObject(const std::string& key, const std::string& value)
{
    // A key of exactly kMaxKeyLen bytes is accepted. A refusal returns before the map is touched,
    // so an earlier value stays.
    if (key.size() > KTDictElement::kMaxKeyLen) {
        KTLog("KTUserDefaultsStore: key longer than %u bytes refused", KTDictElement::kMaxKeyLen);
        return;
    }
    // The file is XML text, which cannot hold a NUL byte.
    if (value.find('\0') != std::string::npos) {
        KTLog("KTUserDefaultsStore: a value with a NUL byte cannot be stored (key %s)", key.c_str());
        return;
    }
    m_values[key] = value;
}

bool KTUserDefaultsStore::synchronize()
{
    KTDictionary* dict = new KTDictionary();
    for (const auto& [key, value] : m_values) {
        auto* text = new KTString(value);
        dict->setObject(text, key);
        // Gives up the reference from new, leaving the text to dict.
        text->release();
    }
    bool written = KTFileUtils::sharedFileUtils()->writeToFile(dict, m_sFilePath);
    dict->release();
    if (!written)
        KTLog("KTUserDefaultsStore: cannot write %s", m_sFilePath.c_str());
    return written;
}

} // namespace kite
