#pragma once
// Stands in for UIButton: a view with a title and one action for a tap,
// which the window (or a test) makes. Main thread only.

#include "kite/host/View.h"

#include <functional>
#include <string>

namespace kite {

class Button : public View
{
public:
    explicit Button(const Rect& frame) : View(frame) {}

    const std::string& getTitle() const { return m_sTitle; }
    void setTitle(const std::string& title) { m_sTitle = title; }
    /// The target's action for a touch that ends inside the button.
    void setAction(std::function<void()> action) { m_action = std::move(action); }

    /// The user taps the button: its action runs (nothing when interaction
    /// is off). The action may free the button.
    void tap();

private:
    std::string m_sTitle;
    std::function<void()> m_action;
};

} // namespace kite
