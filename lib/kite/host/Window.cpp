#include "kite/host/Window.h"

#include "kite/host/Application.h"
#include "kite/host/ViewController.h"

#include <vector>

namespace kite {

namespace {

// The current orientation when the controller and the application allow
// it, else the first both allow, in the order of the orientation values;
// the current one when they share none.
int orientationFor(Window* pWindow, ViewController* pController, int current)
{
    const unsigned mask = pController->supportedInterfaceOrientations()
                          & Application::sharedApplication().supportedInterfaceOrientationsForWindow(pWindow);
    if ((mask & (1u << current)) != 0)
        return current;
    for (int o = kInterfaceOrientationPortrait; o <= kInterfaceOrientationLandscapeLeft; ++o) {
        if ((mask & (1u << o)) != 0)
            return o;
    }
    return current;
}

} // namespace

Window::~Window()
{
    // The subviews leave while this is still a window, which they hear.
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
    app.setStatusBarOrientation(orientationFor(this, pController, app.getStatusBarOrientation()));
}

void Window::makeKeyAndVisible()
{
    m_bVisible = true;
    Application::sharedApplication().setKeyWindow(this);
}

} // namespace kite
