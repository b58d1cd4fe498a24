#pragma once
// Stands in for UIViewController: holds a view (not owned), answers the
// orientation questions the window asks of its root controller, and presents
// one controller modally at a time (not owned; the caller keeps it alive
// until it is dismissed). Presentation and dismissal take effect at once;
// their completion runs before the call returns, as the platform's would
// after the animation.

#include <functional>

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
    kInterfaceOrientationMaskAllButUpsideDown = kInterfaceOrientationMaskPortrait | kInterfaceOrientationMaskLandscape,
};

/// UIModalPresentationStyle values the engine uses.
enum ModalPresentationStyle
{
    kModalPresentationFullScreen = 0,
    kModalPresentationOverCurrentContext = 6,
};

class ViewController
{
public:
    ViewController() = default;
    /// Leaves the controller that presents it and forgets the one it presents.
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    View* getView() const { return m_pView; }
    /// Not owned; null clears it.
    void setView(View* pView) { m_pView = pView; }
    void setWantsFullScreenLayout(bool bFull) { m_bWantsFullScreenLayout = bFull; }
    bool wantsFullScreenLayout() const { return m_bWantsFullScreenLayout; }

    /// The platform's defaults on a phone: portrait only for the old
    /// question, all but upside down for the mask.
    virtual bool shouldAutorotateToInterfaceOrientation(int orientation)
    {
        return orientation == kInterfaceOrientationPortrait;
    }
    /// An InterfaceOrientationMask.
    virtual unsigned supportedInterfaceOrientations() { return kInterfaceOrientationMaskAllButUpsideDown; }
    virtual bool shouldAutorotate() { return true; }
    virtual bool prefersStatusBarHidden() { return false; }
    virtual void didReceiveMemoryWarning() {}

    /// Presents pController over this one. Refused (false, nothing runs)
    /// when this one already presents a controller, or pController is
    /// null or presented elsewhere.
    bool presentViewController(ViewController* pController, bool animated, const std::function<void()>& completion);
    /// Dismisses the controller this one presents, or, when it presents
    /// none, this one from its presenter. The completion runs after; false
    /// (nothing runs) when there is nothing to dismiss.
    bool dismissViewController(bool animated, const std::function<void()>& completion);
    ViewController* getPresentedViewController() const { return m_pPresented; }
    ViewController* getPresentingViewController() const { return m_pPresenting; }
    /// Whether the last presentation or dismissal was animated.
    bool wasAnimated() const { return m_bAnimated; }

    /// A ModalPresentationStyle; full screen unless set.
    int getModalPresentationStyle() const { return m_nModalPresentationStyle; }
    void setModalPresentationStyle(int style) { m_nModalPresentationStyle = style; }
    bool definesPresentationContext() const { return m_bDefinesPresentationContext; }
    void setDefinesPresentationContext(bool b) { m_bDefinesPresentationContext = b; }
    bool providesPresentationContextTransitionStyle() const { return m_bProvidesTransitionStyle; }
    void setProvidesPresentationContextTransitionStyle(bool b) { m_bProvidesTransitionStyle = b; }

private:
    View* m_pView = nullptr;
    ViewController* m_pPresented = nullptr;
    ViewController* m_pPresenting = nullptr;
    int m_nModalPresentationStyle = kModalPresentationFullScreen;
    bool m_bWantsFullScreenLayout = false;
    bool m_bDefinesPresentationContext = false;
    bool m_bProvidesTransitionStyle = false;
    bool m_bAnimated = false;
};

} // namespace kite
