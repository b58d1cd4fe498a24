#pragma once
// A GS_ARRAY of the game server's protocol: a list of typed values of any
// kinds, in order.

#include "kite/game_client/GSValue.h"

#include <vector>

namespace kite {

class GSArray
{
public:
    void add(GSValue value) { m_elements.push_back(std::move(value)); }
    size_t size() const { return m_elements.size(); }
    /// No bounds test: index < size().
    const GSValue& at(size_t index) const { return m_elements[index]; }
    void reserve(size_t count) { m_elements.reserve(count); }

    std::vector<GSValue>::const_iterator begin() const { return m_elements.begin(); }
    std::vector<GSValue>::const_iterator end() const { return m_elements.end(); }

private:
    std::vector<GSValue> m_elements;
};

} // namespace kite
