#pragma once
// Stands in for UIWindow: the root view controller, whose view fills the
// window, and the key-and-visible state. Setting a root controller turns the
// interface to an orientation that controller supports (the status-bar
// orientation of Application).

#include "kite/host/View.h"

namespace kite {

class ViewController;

class Window : public View
{
public:
    explicit Window(const Rect& frame) : View(frame) {}
    ~Window() override;

    /// Not owned. Its view moves into this window; the previous root's view leaves.
    void setRootViewController(ViewController* pController);
    ViewController* getRootViewController() const { return m_pRootViewController; }

    /// Becomes the application's key window and is shown.
    void makeKeyAndVisible();
    bool isVisible() const { return m_bVisible; }

    /// The view also learns it is shown in this window.
    void addSubview(View* pView) override;
    void removeSubview(View* pView) override;

private:
    ViewController* m_pRootViewController = nullptr;
    bool m_bVisible = false;
};

} // namespace kite
