/*
 * Holds one process-wide text behind a mutex; getString returns a copy made under the lock, so a
 * later setString does not change it.
 */
#include "kite/host/Pasteboard.h"

namespace kite {

Pasteboard& Pasteboard::generalPasteboard()
{
    static Pasteboard pasteboard;
    return pasteboard;
}

void Pasteboard::setString(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sText = text;
}

std::string Pasteboard::getString() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sText;
}

} // namespace kite
