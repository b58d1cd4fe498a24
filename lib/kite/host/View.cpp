#include "kite/host/View.h"


#include <algorithm>
#include <cmath>

namespace kite {

Rect integralRect(const Rect& r)
{
    const float x = std::floor(r.x);
    const float y = std::floor(r.y);
    return Rect{x, y, std::ceil(r.x + r.width) - x, std::ceil(r.y + r.height) - y};
}

View::~View()
{
    removeFromSuperview();
    for (View* pView : m_subviews)
        pView->m_pSuperview = nullptr;
}

void View::removeFromSuperview()
{
    if (m_pSuperview != nullptr)
        m_pSuperview->removeSubview(this);
}

void View::addSubview(View* pView)
{
    if (pView == nullptr || pView == this || pView->m_pSuperview == this)
        return;
    pView->removeFromSuperview();
    m_subviews.push_back(pView);
    pView->m_pSuperview = this;
}

void View::removeSubview(View* pView)
{
    auto it = std::find(m_subviews.begin(), m_subviews.end(), pView);
    if (it == m_subviews.end())
        return;
    m_subviews.erase(it);
    pView->m_pSuperview = nullptr;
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
