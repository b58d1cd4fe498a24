/*
 * Keeps three things in step for a top-level view: which subviews know they are shown in it, which
 * controller's view fills it, and whether it is the application's key window. A root controller's
 * view passes through the same addSubview and removeSubview as other views, which set and clear
 * its window. A root controller must stay alive until it is replaced, since the next change reads
 * its view.
 */
#include "kite/host/Window.h"

#include "kite/host/Application.h"
#include "kite/host/ViewController.h"

#include <vector>

namespace kite {

namespace {

// The current orientation when the controller allows it, else the first it
// allows, in the order of the orientation values.
int orientationFor(ViewController* pController, int current)
{
    const unsigned mask = pController->supportedInterfaceOrientations();
    if ((mask & (1u << current)) != 0)
        return current;
    // With a landscape mask (8 + 16 = 24) and portrait current, bits 1 and 2 are clear and bit 3
    // is set, so 3 is returned.
    for (int o = kInterfaceOrientationPortrait; o <= kInterfaceOrientationLandscapeLeft; ++o) {
        if ((mask & (1u << o)) != 0)
            return o;
    }
    return current;
}

} // namespace

Window::~Window()
{
    // Walks a copy, since removeSubview changes the list itself.
    for (View* pView : std::vector<View*>(getSubviews()))
        removeSubview(pView);
    if (Application::sharedApplication().getKeyWindow() == this)
        Application::sharedApplication().setKeyWindow(nullptr);
}

void Window::setRootViewController(ViewController* pController)
{
    if (m_pRootViewController != nullptr && m_pRootViewController->getView() != nullptr)
        removeSubview(m_pRootViewController->getView());
    m_pRootViewController = pController;
    if (pController == nullptr)
        return;
    if (View* pView = pController->getView()) {
        pView->setFrame(getBounds());
        addSubview(pView);
    }
    Application& app = Application::sharedApplication();
    app.setStatusBarOrientation(orientationFor(pController, app.getStatusBarOrientation()));
}

void Window::makeKeyAndVisible()
{
    m_bVisible = true;
    Application::sharedApplication().setKeyWindow(this);
}

void Window::addSubview(View* pView)
{
    if (pView == nullptr || pView->getSuperview() == this)
        return;
    View::addSubview(pView);
    pView->setWindow(this);
}

void Window::removeSubview(View* pView)
{
    if (pView == nullptr || pView->getSuperview() != this)
        return;
    View::removeSubview(pView);
    pView->setWindow(nullptr);
}

} // namespace kite
