#pragma once
// Stands in for UIViewController: holds a view (not owned) and answers the
// orientation questions the window asks of its root controller.

namespace kite {

class View;

/// UIInterfaceOrientation values.
enum InterfaceOrientation
{
    kInterfaceOrientationUnknown = 0,
    kInterfaceOrientationPortrait = 1,
    kInterfaceOrientationPortraitUpsideDown = 2,
    kInterfaceOrientationLandscapeRight = 3,
    kInterfaceOrientationLandscapeLeft = 4,
};

/// UIInterfaceOrientationMask values: 1 << orientation.
enum InterfaceOrientationMask
{
    kInterfaceOrientationMaskPortrait = 1 << kInterfaceOrientationPortrait,
    kInterfaceOrientationMaskLandscape =
        (1 << kInterfaceOrientationLandscapeRight) | (1 << kInterfaceOrientationLandscapeLeft),
};

class ViewController
{
public:
    ViewController() = default;
    virtual ~ViewController() = default;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    View* getView() const { return m_pView; }
    /// Not owned; null clears it.
    void setView(View* pView) { m_pView = pView; }
    void setWantsFullScreenLayout(bool bFull) { m_bWantsFullScreenLayout = bFull; }
    bool wantsFullScreenLayout() const { return m_bWantsFullScreenLayout; }

    virtual bool shouldAutorotateToInterfaceOrientation(int orientation) = 0;
    /// An InterfaceOrientationMask.
    virtual unsigned supportedInterfaceOrientations() = 0;
    virtual bool shouldAutorotate() { return true; }
    virtual bool prefersStatusBarHidden() { return false; }
    virtual void didReceiveMemoryWarning() {}

private:
    View* m_pView = nullptr;
    bool m_bWantsFullScreenLayout = false;
};

} // namespace kite
