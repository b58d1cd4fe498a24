#include "kite/host/View.h"

#include "kite/host/Window.h"

namespace kite {

View::~View()
{
    removeFromSuperview();
}

void View::removeFromSuperview()
{
    if (m_pWindow != nullptr)
        m_pWindow->removeSubview(this);
}

void View::setWindow(Window* pWindow)
{
    m_pWindow = pWindow;
    didMoveToWindow();
}

bool View::becomeFirstResponder()
{
    m_bFirstResponder = canBecomeFirstResponder();
    return m_bFirstResponder;
}

bool View::resignFirstResponder()
{
    m_bFirstResponder = false;
    return true;
}

} // namespace kite
