#pragma once
// A GS_OBJECT of the game server's protocol: typed values under text keys.
// Entries keep the order they were first put in, which is the order they
// are written; readers look them up by key. Lookups are linear: protocol
// objects hold a handful of entries.

#include "kite/game_client/GSValue.h"

#include <string>
#include <utility>
#include <vector>

namespace kite {

class GSObject
{
public:
    using Entry = std::pair<std::string, GSValue>;

    /// Puts the value under the key, replacing one already there in place.
    void put(const std::string& key, GSValue value);
    void putInt(const std::string& key, int32_t value) { put(key, GSValue::intValue(value)); }
    void putUtfString(const std::string& key, std::string text) { put(key, GSValue::utfString(std::move(text))); }
    /// Appends without looking for the key (the reader: a peer's object of
    /// n entries must not cost n² comparisons); get finds the first entry.
    void append(std::string key, GSValue value) { m_entries.emplace_back(std::move(key), std::move(value)); }

    /// The value under the key, or null.
    const GSValue* get(const std::string& key) const;
    bool containsKey(const std::string& key) const { return get(key) != nullptr; }
    /// The keys in entry order.
    std::vector<std::string> getKeys() const;

    size_t size() const { return m_entries.size(); }
    void reserve(size_t count) { m_entries.reserve(count); }
    std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return m_entries.end(); }

private:
    std::vector<Entry> m_entries;
};

} // namespace kite
