#pragma once
// What a scrolling container does with a drag: its own touches and the
// touches its child widgets report through checkChildInfo go through these
// four steps, so a drag that starts on a button inside the container can be
// taken over once the finger has moved far enough. Points are world points.

namespace kite {
class KTPoint;
}

namespace kite::ui {

class Widget;

class UIScrollInterface
{
public:
    virtual ~UIScrollInterface() = default;

protected:
    virtual void handlePressLogic(const kite::KTPoint& touchPoint) = 0;
    virtual void handleMoveLogic(const kite::KTPoint& touchPoint) = 0;
    virtual void handleReleaseLogic(const kite::KTPoint& touchPoint) = 0;
    /// A child's touch state (0 began, 1 moved, 2 ended, 3 cancelled).
    virtual void interceptTouchEvent(int handleState, Widget* sender, const kite::KTPoint& touchPoint) = 0;
};

} // namespace kite::ui
