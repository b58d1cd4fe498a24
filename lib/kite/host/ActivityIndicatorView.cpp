/*
 * Sizes a spinner from its style, re-centres it without resizing, and counts live instances
 * through the constructor and destructor.
 */
#include "kite/host/ActivityIndicatorView.h"

namespace kite {

namespace {
// The platform's sizes: 37 points for the large style, 20 for the others.
constexpr float kLargeSide = 37;
constexpr float kSmallSide = 20;
int s_liveCount = 0;
} // namespace

ActivityIndicatorView::ActivityIndicatorView(int style)
    : View(Rect{0, 0, style == kStyleWhiteLarge ? kLargeSide : kSmallSide,
                style == kStyleWhiteLarge ? kLargeSide : kSmallSide})
    , m_nStyle(style)
{
    ++s_liveCount;
}

ActivityIndicatorView::~ActivityIndicatorView()
{
    --s_liveCount;
}

void ActivityIndicatorView::setCenter(float x, float y)
{
    const Rect& frame = getFrame();
    // The frame starts at a corner, so half the size comes off: a 20-point wheel centred on (100,
    // 50) starts at (90, 40).
    setFrame(Rect{x - frame.width / 2, y - frame.height / 2, frame.width, frame.height});
}

int ActivityIndicatorView::liveCount()
{
    return s_liveCount;
}

} // namespace kite
