#include "kite/gui/CustomUITextField.h"

#include "kite/gui/EditBoxImplIOS.h"

namespace kite::extension {

namespace {

/// Design points between the frame and the text.
constexpr float kTextInset = 5;

} // namespace

Rect CustomUITextField::textRectForBounds(const Rect& bounds) const
{
    const float inset = kTextInset * EditBoxImplIOS::pointsPerDesignPointX();
    return integralRect(Rect{bounds.x + inset, bounds.y + inset, bounds.width - 2 * inset, bounds.height - 2 * inset});
}

} // namespace kite::extension
