#pragma once
// A GL view with no platform behind it, for tests that hand the director a
// view. The frame (pixels) is also the design resolution (points) until a
// test sets one, GL counts as ready, and what the director asks of the
// platform is counted (present, end) or recorded (viewport, touch receiver).
// Everything else is the engine's own KTEGLViewProtocol, so resolution
// policies, viewport and touch handling behave as on a device.

#include "kite/core/director/KTEGLViewProtocol.h"

namespace kite::test {

class FakeGLView : public KTEGLViewProtocol
{
public:
    /// A view whose frame is not set yet (0 x 0).
    FakeGLView() = default;
    /// A view whose frame and design resolution are width x height.
    FakeGLView(float width, float height) { setFrameSize(width, height); }

    void end() override { ++ends; }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override { ++swaps; }
    void setViewPortInPoints(float x, float y, float w, float h) override
    {
        viewport = KTRect(x, y, w, h);
        KTEGLViewProtocol::setViewPortInPoints(x, y, w, h);
    }

    /// The receiver of the view's touches (not owned).
    EGLTouchDelegate* touchDelegate() const { return m_pDelegate; }

    /// The last viewport asked for, in design points.
    KTRect viewport;
    int swaps = 0;
    int ends = 0;
};

} // namespace kite::test
