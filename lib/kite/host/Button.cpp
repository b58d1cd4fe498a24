#include "kite/host/Button.h"

namespace kite {

void Button::tap()
{
    if (!isUserInteractionEnabled() || !m_action)
        return;
    // The action may free this button: it runs from a copy, last.
    const std::function<void()> action = m_action;
    action();
}

} // namespace kite
