/*
 * Converts between a dragger position and a pair of saturation and brightness values, using a box
 * inside the picture: saturation falls from left to right and brightness rises from bottom to top.
 * updateSliderPosition does the work for both routes, a touch coming through checkSliderPosition
 * and a colour coming through updateDraggerWithHSV. Only the touch route sends value changed,
 * after which a listener can read the two values. The hue is not kept here; updateWithHSV merely
 * shows it as a tint.
 */
#include "kite/gui/KTControlSaturationBrightnessPicker.h"

#include "kite/core/sprite_nodes/KTSprite.h"

#include <algorithm>
#include <cmath>

namespace kite::extension {

namespace {

/// The box's lower-left corner lies this far inside the picture.
constexpr int kBoxPosition = 35;

} // namespace

KTControlSaturationBrightnessPicker* KTControlSaturationBrightnessPicker::create(KTNode* target, KTPoint pos)
{
    auto* picker = new KTControlSaturationBrightnessPicker();
    return ktAutoreleasedIf(picker, picker->initWithTargetAndPos(target, pos));
}

KTControlSaturationBrightnessPicker::~KTControlSaturationBrightnessPicker()
{
    removeAllChildrenWithCleanup(true);
}

bool KTControlSaturationBrightnessPicker::initWithTargetAndPos(KTNode* target, KTPoint pos)
{
    if (target == nullptr || !KTControl::init())
        return false;
    setTouchMode(kKTTouchesOneByOne);
    setTouchEnabled(true);
    // The picker and its two parts overlap: a touch one of them refuses
    // goes on to the others.
    setTouchSwallowEnabled(false);
    const KTPoint corner(0, 0);
    // The sprites are requested from back to front, with the dragger last. No reference is taken
    // here, and the destructor releases none.
    m_pBackground = KTControlUtils::addFrameSpriteToTarget("colourPickerBackground.png", target, pos, corner);
    m_pOverlay = KTControlUtils::addFrameSpriteToTarget("colourPickerOverlay.png", target, pos, corner);
    m_pShadow = KTControlUtils::addFrameSpriteToTarget("colourPickerShadow.png", target, pos, corner);
    m_pSlider = KTControlUtils::addFrameSpriteToTarget("colourPicker.png", target, pos, KTPoint(0.5f, 0.5f));
    m_tStartPos = pos;
    m_nBoxPos = kBoxPosition;
    // Half the picture's width, cut to a whole number: 201 gives 100. A missing picture gives 0,
    // which updateSliderPosition treats separately.
    m_nBoxSize = m_pBackground != nullptr ? static_cast<int>(m_pBackground->getContentSize().width / 2) : 0;
    return true;
}

void KTControlSaturationBrightnessPicker::updateWithHSV(HSV hsv)
{
    if (m_pBackground == nullptr)
        return;
    // Full saturation and brightness leave just the hue in the tint. A dark, pale green with hue
    // 120 still tints the picture (0, 255, 0).
    HSV pure = hsv;
    pure.s = 1;
    pure.v = 1;
    m_pBackground->setColor(KTControlUtils::colorBytes(KTControlUtils::RGBfromHSV(pure)));
}

// The inverse of the calculation at the end of updateSliderPosition. With a start of (0, 0) and a
// box size of 100, saturation 0.25 and brightness 0.5 give x = 35 + 75 = 110 and y = 35 + 50 = 85.
void KTControlSaturationBrightnessPicker::updateDraggerWithHSV(HSV hsv)
{
    const float x = m_tStartPos.x + m_nBoxPos + m_nBoxSize * (1 - static_cast<float>(hsv.s));
    const float y = m_tStartPos.y + m_nBoxPos + m_nBoxSize * static_cast<float>(hsv.v);
    updateSliderPosition(KTPoint(x, y));
}

void KTControlSaturationBrightnessPicker::updateSliderPosition(KTPoint location)
{
    const KTSize box = m_pBackground != nullptr ? m_pBackground->boundingBox().size : KTSize();
    const KTPoint centre(m_tStartPos.x + box.width / 2, m_tStartPos.y + box.height / 2);
    const float dx = location.x - centre.x;
    const float dy = location.y - centre.y;
    const float limit = box.width / 2;
    // Pulls a position outside the picture's circle back to its rim, keeping the direction.
    // Touches were already tested against this circle, so this serves positions worked out from a
    // colour.
    if (std::sqrt(dx * dx + dy * dy) > limit) {
        const float angle = std::atan2(dy, dx);
        location = KTPoint(centre.x + limit * std::cos(angle), centre.y + limit * std::sin(angle));
    }
    // The dragger is placed before the limits of the box apply, so it can stand outside the box
    // while the values stay at the box's edge.
    if (m_pSlider != nullptr)
        m_pSlider->setPosition(location);

    const float left = m_tStartPos.x + m_nBoxPos;
    const float bottom = m_tStartPos.y + m_nBoxPos;
    // The -1 on x only: a touch never reaches saturation 0.
    location.x = std::min(std::max(location.x, left), left + m_nBoxSize - 1);
    location.y = std::min(std::max(location.y, bottom), bottom + m_nBoxSize);
    // Avoids dividing by zero when there is no box.
    if (m_nBoxSize == 0) {
        m_fSaturation = 0;
        m_fBrightness = 0;
        return;
    }
    // With left at 35 and a box size of 100, x = 110 gives 1 - 0.75 = 0.25. The largest x is 134,
    // so the lowest saturation is about 0.01, even when updateDraggerWithHSV was given 0.
    m_fSaturation = 1.0f - std::fabs((left - location.x) / m_nBoxSize);
    m_fBrightness = std::fabs((bottom - location.y) / m_nBoxSize);
}

bool KTControlSaturationBrightnessPicker::checkSliderPosition(KTPoint location)
{
    const KTSize box = m_pBackground != nullptr ? m_pBackground->boundingBox().size : KTSize();
    const KTPoint centre(m_tStartPos.x + box.width / 2, m_tStartPos.y + box.height / 2);
    // The rim itself counts as inside. A refused location leaves the dragger and both values
    // untouched.
    if (!(location.getDistance(centre) <= box.width / 2))
        return false;
    updateSliderPosition(location);
    sendActionsForControlEvents(KTControlEventValueChanged);
    return true;
}

void KTControlSaturationBrightnessPicker::setEnabled(bool enabled)
{
    KTControl::setEnabled(enabled);
    if (m_pSlider != nullptr)
        m_pSlider->setOpacity(enabled ? 255 : 128);
}

bool KTControlSaturationBrightnessPicker::ktTouchBegan(KTTouch* pTouch, KTEvent*)
{
    if (!isEnabled() || !isVisible())
        return false;
    return checkSliderPosition(getTouchLocation(pTouch));
}

// Once the finger leaves the circle, the last values stay until it comes back in.
void KTControlSaturationBrightnessPicker::ktTouchMoved(KTTouch* pTouch, KTEvent*)
{
    checkSliderPosition(getTouchLocation(pTouch));
}

} // namespace kite::extension
