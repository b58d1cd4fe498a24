/*
 * Turns a touch on a ring into a hue angle and a hue into a dragger position, using the same
 * centre and the same half-turn offset in both directions. A touch goes through
 * checkSliderPosition, which tests the ring, calls setHue and then sends value changed; setHue
 * hands over to setHuePercentage, which places the dragger. Code that calls the setters directly
 * gets the same movement without an event.
 */
#include "kite/gui/KTControlHuePicker.h"

#include "kite/core/director/KTTouch.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/gui/KTControlUtils.h"

#include <cmath>

namespace kite::extension {

namespace {

/// Degrees to radians as the ring has always converted.
constexpr double kRadiansPerDegree = 0.017453292;
constexpr double kDegreesPerRadian = 57.29578;
/// The dragger runs this far inside the picture's edge.
constexpr float kRingInset = 15;
/// The ring a touch must hit: distances from (-10, 0) of the picker's space.
constexpr double kRingCentreX = -10;
constexpr double kRingInnerRadius = 59;
constexpr double kRingOuterRadius = 80;

} // namespace

KTControlHuePicker* KTControlHuePicker::create(KTNode* target, KTPoint pos)
{
    auto* picker = new KTControlHuePicker();
    return ktAutoreleasedIf(picker, picker->initWithTargetAndPos(target, pos));
}

KTControlHuePicker::~KTControlHuePicker()
{
    removeAllChildrenWithCleanup(true);
    if (m_pBackground != nullptr)
        m_pBackground->release();
    if (m_pSlider != nullptr)
        m_pSlider->release();
}

bool KTControlHuePicker::initWithTargetAndPos(KTNode* target, KTPoint pos)
{
    if (target == nullptr || !KTControl::init())
        return false;
    setTouchMode(kKTTouchesOneByOne);
    setTouchEnabled(true);
    // The picker and its two parts overlap: a touch one of them refuses
    // goes on to the others.
    setTouchSwallowEnabled(false);
    setBackground(KTControlUtils::addFrameSpriteToTarget("huePickerBackground.png", target, pos, KTPoint(0, 0)));
    setSlider(KTControlUtils::addFrameSpriteToTarget("colourPicker.png", target, pos, KTPoint(0.5f, 0.5f)));
    // Puts the dragger on the left edge at half height, the direction of hue 0. The first setHue
    // moves it inward by kRingInset.
    if (m_pSlider != nullptr && m_pBackground != nullptr)
        m_pSlider->setPosition(KTPoint(pos.x, pos.y + m_pBackground->boundingBox().size.height / 2));
    m_tStartPos = pos;
    m_fHue = 0;
    m_fHuePercentage = 0;
    // Keeps a colour or opacity set on this node from spreading to its child sprites.
    setCascadeColorEnabled(false);
    setCascadeOpacityEnabled(false);
    return true;
}

void KTControlHuePicker::setBackground(KTSprite* sprite)
{
    ktAssignRetained(m_pBackground, sprite);
}

void KTControlHuePicker::setSlider(KTSprite* sprite)
{
    ktAssignRetained(m_pSlider, sprite);
}

// The hue is not limited to one turn. 450 is stored as 1.25 turns, and the dragger lands where 90
// would put it.
void KTControlHuePicker::setHue(float hueValue)
{
    m_fHue = hueValue;
    setHuePercentage(m_fHue / 360.0f);
}

void KTControlHuePicker::setHuePercentage(float hueValueInPercent)
{
    m_fHuePercentage = hueValueInPercent;
    // Recomputed from the fraction so the two fields agree. After setHue, the stored hue can
    // therefore differ from the argument by float rounding.
    m_fHue = hueValueInPercent * 360.0f;
    if (m_pBackground == nullptr || m_pSlider == nullptr)
        return;
    const KTRect box = m_pBackground->boundingBox();
    const KTPoint centre(m_tStartPos.x + box.size.width / 2, m_tStartPos.y + box.size.height / 2);
    const float radius = box.size.width / 2 - kRingInset;
    // Subtracting 180 puts hue 0 on the left. A fraction of 0.25 gives 90 - 180 = -90 degrees,
    // straight down; with a picture 170 wide the dragger then sits 85 - 15 = 70 below the centre.
    const double angle = (hueValueInPercent * 360.0 - 180.0) * kRadiansPerDegree;
    m_pSlider->setPosition(KTPoint(centre.x + radius * static_cast<float>(std::cos(angle)),
                                   centre.y + radius * static_cast<float>(std::sin(angle))));
}

void KTControlHuePicker::setEnabled(bool enabled)
{
    KTControl::setEnabled(enabled);
    if (m_pSlider != nullptr)
        m_pSlider->setOpacity(enabled ? 255 : 128);
}

// Returns false and changes nothing when the location is off the ring, which lets ktTouchBegan
// refuse the touch.
bool KTControlHuePicker::checkSliderPosition(KTPoint location)
{
    const double dx = location.x - kRingCentreX;
    const double dy = location.y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    // Both limits are exclusive. (60, 0) lies 70 from the ring centre and passes; (49, 0) lies
    // exactly 59 away and fails.
    if (!(distance > kRingInnerRadius && distance < kRingOuterRadius))
        return false;
    const KTRect box = m_pBackground != nullptr ? m_pBackground->boundingBox() : KTRect();
    const KTPoint centre(m_tStartPos.x + box.size.width / 2, m_tStartPos.y + box.size.height / 2);
    // atan2 gives -180..180, so adding 180 yields 0..360 and undoes the offset in
    // setHuePercentage. A touch straight below the centre gives -90 + 180 = 90.
    const double angle = std::atan2(location.y - centre.y, location.x - centre.x) * kDegreesPerRadian + 180.0;
    setHue(static_cast<float>(angle));
    // Sent after setHue, because a handler reads the new value back with getHue.
    sendActionsForControlEvents(KTControlEventValueChanged);
    return true;
}

bool KTControlHuePicker::ktTouchBegan(KTTouch* pTouch, KTEvent*)
{
    if (!isEnabled() || !isVisible())
        return false;
    return checkSliderPosition(getTouchLocation(pTouch));
}

// The result is ignored: while the finger is off the ring the hue stays as it was, and it follows
// again once the finger returns.
void KTControlHuePicker::ktTouchMoved(KTTouch* pTouch, KTEvent*)
{
    checkSliderPosition(getTouchLocation(pTouch));
}

} // namespace kite::extension
