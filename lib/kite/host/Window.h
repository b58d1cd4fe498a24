#pragma once
// Stands in for UIWindow: the root view controller, whose view fills the
// window, and the key-and-visible state. Setting a root controller turns the
// interface to an orientation that controller supports (the status-bar
// orientation of Application).

#include "kite/host/View.h"

#include <vector>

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

    void addSubview(View* pView);
    void removeSubview(View* pView);
    const std::vector<View*>& getSubviews() const { return m_subviews; }

private:
    ViewController* m_pRootViewController = nullptr;
    std::vector<View*> m_subviews;
    bool m_bVisible = false;
};

} // namespace kite
