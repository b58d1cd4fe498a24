#pragma once
// Stands in for UIView as far as the engine's views use it: a frame in
// points, the content scale factor (pixels per point), the window it is
// shown in, subviews (not owned), first-responder status and layout.

#include <vector>

namespace kite {

class Window;

/// A rectangle in points (CGRect).
struct Rect
{
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

/// The smallest rectangle with integral edges that holds r (CGRectIntegral).
Rect integralRect(const Rect& r);

class View
{
public:
    explicit View(const Rect& frame) : m_tFrame(frame) {}
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    const Rect& getFrame() const { return m_tFrame; }
    virtual void setFrame(const Rect& frame) { m_tFrame = frame; }
    /// The frame at the origin.
    Rect getBounds() const { return Rect{0, 0, m_tFrame.width, m_tFrame.height}; }

    float getContentScaleFactor() const { return m_fContentScaleFactor; }
    virtual void setContentScaleFactor(float scale) { m_fContentScaleFactor = scale; }

    /// The window showing the view, or null.
    Window* getWindow() const { return m_pWindow; }
    /// Takes the view off its window or superview.
    void removeFromSuperview();
    /// Puts the view on top of the subviews (off its earlier superview).
    /// Subviews are not owned: a subview that dies leaves by itself.
    virtual void addSubview(View* pView);
    virtual void removeSubview(View* pView);
    const std::vector<View*>& getSubviews() const { return m_subviews; }
    /// The view this one is a subview of (a window's views: the window).
    View* getSuperview() const { return m_pSuperview; }
    /// The platform class name, for code that looks views up by class.
    virtual const char* getClassName() const { return "UIView"; }

    /// Lays the view out at once (the platform would on its next turn).
    void setNeedsLayout() { layoutSubviews(); }
    virtual void layoutSubviews() {}
    /// Called when the view is put into or taken off a window.
    virtual void didMoveToWindow() {}

    virtual bool canBecomeFirstResponder() { return false; }
    /// True when the view took the keyboard focus.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const { return m_bFirstResponder; }

private:
    friend class Window;
    void setWindow(Window* pWindow);

    Rect m_tFrame;
    float m_fContentScaleFactor = 1.0f;
    Window* m_pWindow = nullptr;
    View* m_pSuperview = nullptr;
    std::vector<View*> m_subviews;
    bool m_bFirstResponder = false;
};

} // namespace kite
