#pragma once
// The director driven by the display link: its animation runs while it is
// valid, and every interval change is handed to the application object,
// which sets the display link's frame interval.

#include "kite/core/director/KTDirector.h"

namespace kite {

class KTDisplayLinkDirector : public KTDirector
{
public:
    KTDisplayLinkDirector() = default;

    /// Stores the interval and, while running, restarts the animation with it.
    void setAnimationInterval(double dValue) override;
    /// The main loop does nothing until startAnimation.
    void stopAnimation() override;
    /// Restarts the frame clock and hands the interval to the application.
    void startAnimation() override;
    void mainLoop() override;

private:
    /// True while the animation is stopped.
    bool m_bInvalid = false;
};

} // namespace kite
