#pragma once
// Stands in for the general pasteboard as far as scripts use it: one text
// that copying replaces. Shared by the process; any thread.

#include <mutex>
#include <string>

namespace kite {

class Pasteboard
{
public:
    static Pasteboard& generalPasteboard();

    void setString(const std::string& text);
    /// Empty until something is copied.
    std::string getString() const;

private:
    Pasteboard() = default;

    mutable std::mutex m_mutex;
    std::string m_sText;
};

} // namespace kite
