#pragma once
// Stands in for UIView as far as the engine's views use it: a frame in
// points, the content scale factor (pixels per point), the subviews it shows
// (not owned, in the order added, the last on top), the view that shows it,
// the window it is shown in, background colour, user interaction,
// first-responder status and layout.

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

/// A colour, components 0 to 1 (UIColor); the default is clear.
struct Color
{
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    static Color black() { return Color{0, 0, 0, 1}; }
    static Color white() { return Color{1, 1, 1, 1}; }
};

/// The smallest rectangle with integral edges that holds r (CGRectIntegral).
Rect integralRect(const Rect& r);

class View
{
public:
    explicit View(const Rect& frame) : m_tFrame(frame) {}
    /// Leaves its superview; its subviews are left without one.
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    const Rect& getFrame() const { return m_tFrame; }
    virtual void setFrame(const Rect& frame) { m_tFrame = frame; }
    /// Moves the frame to `frame` over `duration` seconds of the host clock
    /// (ease in and out), from where it stands now, one step per turn of the
    /// main run loop; a new animation replaces one under way, and a
    /// duration of 0 or less sets the frame at once.
    void animateFrame(const Rect& frame, double duration);
    /// Whether an animation of the frame is under way.
    bool isAnimating() const { return m_nAnimationTimer != 0; }
    /// The frame at the origin.
    Rect getBounds() const { return Rect{0, 0, m_tFrame.width, m_tFrame.height}; }

    float getContentScaleFactor() const { return m_fContentScaleFactor; }
    virtual void setContentScaleFactor(float scale) { m_fContentScaleFactor = scale; }

    const Color& getBackgroundColor() const { return m_tBackgroundColor; }
    void setBackgroundColor(const Color& color) { m_tBackgroundColor = color; }
    /// Whether touches reach the view; true unless turned off.
    bool isUserInteractionEnabled() const { return m_bUserInteractionEnabled; }
    void setUserInteractionEnabled(bool bEnabled) { m_bUserInteractionEnabled = bEnabled; }

    /// Shows pView on top of the others, taking it off its previous
    /// superview. A view cannot hold itself or one of its ancestors.
    void addSubview(View* pView);
    void removeSubview(View* pView);
    const std::vector<View*>& getSubviews() const { return m_subviews; }
    View* getSuperview() const { return m_pSuperview; }
    /// Takes the view off its superview.
    void removeFromSuperview();
    /// The window showing the view (through its superviews), or null.
    Window* getWindow() const { return m_pWindow; }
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

protected:
    /// The window this view's subviews are shown in: the window itself for a window.
    virtual Window* windowOfSubviews() { return m_pWindow; }

private:
    void moveToWindow(Window* pWindow);
    bool isAncestorOf(const View* pView) const;

    Rect m_tFrame;
    float m_fContentScaleFactor = 1.0f;
    Color m_tBackgroundColor;
    std::vector<View*> m_subviews;
    View* m_pSuperview = nullptr;
    Window* m_pWindow = nullptr;
    bool m_bUserInteractionEnabled = true;
    bool m_bFirstResponder = false;
    /// The run-loop timer that steps the frame's animation, 0 when none.
    int m_nAnimationTimer = 0;
};

} // namespace kite
