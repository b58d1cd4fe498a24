/*
 * Presentation is a pair of pointers, m_pPresented on one controller and m_pPresenting on the
 * other, which are set and cleared together. A controller presents at most one other and has at
 * most one presenter.
 */
#include "kite/host/ViewController.h"

namespace kite {

ViewController::~ViewController()
{
    // Clears the partners' pointers, which would otherwise dangle.
    if (m_pPresenting != nullptr)
        m_pPresenting->m_pPresented = nullptr;
    if (m_pPresented != nullptr)
        m_pPresented->m_pPresenting = nullptr;
}

bool ViewController::presentViewController(ViewController* pController, bool animated,
                                           const std::function<void()>& completion)
{
    if (pController == nullptr || pController == this || m_pPresented != nullptr
        || pController->m_pPresenting != nullptr)
        return false;
    m_pPresented = pController;
    pController->m_pPresenting = this;
    pController->m_bAnimated = animated;
    if (completion)
        completion();
    return true;
}

bool ViewController::dismissViewController(bool animated, const std::function<void()>& completion)
{
    // Works from either end, what this controller presents going first: if A presents B and B
    // presents C, dismissing on B removes C, and a second call removes B.
    ViewController* pPresenter = m_pPresented != nullptr ? this : m_pPresenting;
    if (pPresenter == nullptr)
        return false;
    ViewController* pDismissed = pPresenter->m_pPresented;
    pPresenter->m_pPresented = nullptr;
    pDismissed->m_pPresenting = nullptr;
    pDismissed->m_bAnimated = animated;
    // The completion may free either controller: it runs last.
    if (completion)
        completion();
    return true;
}

} // namespace kite
