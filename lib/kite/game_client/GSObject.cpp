/*
 * Searches and updates the ordered entry list from front to back, so where append has stored a key
 * twice, put and get both act on the first.
 */
#include "kite/game_client/GSObject.h"

#include <algorithm>

namespace kite {

void GSObject::put(const std::string& key, GSValue value)
{
    auto found = std::find_if(m_entries.begin(), m_entries.end(),
                              [&](const Entry& entry) { return entry.first == key; });
    if (found != m_entries.end())
        found->second = std::move(value);
    else
        m_entries.emplace_back(key, std::move(value));
}

// The pointer leads into the entry vector, so a later put or append may invalidate it.
const GSValue* GSObject::get(const std::string& key) const
{
    for (const Entry& entry : m_entries) {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

std::vector<std::string> GSObject::getKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        keys.push_back(entry.first);
    return keys;
}

} // namespace kite
