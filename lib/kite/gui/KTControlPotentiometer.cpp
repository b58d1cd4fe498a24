/*
 * Maps a value within a range to a fill percentage and a thumb rotation, and maps finger movement
 * around the centre back to a change of value. Every change goes through setValue, which limits
 * it, updates both sprites and sends the event. During a drag each move is measured against the
 * previous touch location, so the knob turns by the finger's movement and does not jump to where
 * the finger lands.
 */
#include "kite/gui/KTControlPotentiometer.h"

#include "kite/core/special_nodes/KTProgressTimer.h"
#include "kite/core/sprite_nodes/KTSprite.h"

#include <algorithm>
#include <cmath>

namespace kite::extension {

namespace {

constexpr ktColor3B kPressedThumb = {166, 166, 166};
constexpr ktColor3B kReleasedThumb = {255, 255, 255};

/// The angle of a line measured from the y axis, clockwise, in radians.
float lineAngle(KTPoint start, KTPoint end)
{
    // The x difference comes first, so straight up is 0 and right is a quarter turn, the same
    // clockwise sense as the thumb's rotation.
    return std::atan2(end.x - start.x, end.y - start.y);
}

/// Degrees from the second line to the first (both from the same centre).
float angleBetweenLines(KTPoint centre, KTPoint first, KTPoint second)
{
    return (lineAngle(centre, first) - lineAngle(centre, second)) * 180.0f / static_cast<float>(M_PI);
}

} // namespace

KTControlPotentiometer* KTControlPotentiometer::create(const char* backgroundFile, const char* progressFile,
                                                       const char* thumbFile)
{
    KTSprite* track = KTSprite::create(backgroundFile);
    KTSprite* progress = KTSprite::create(progressFile);
    KTSprite* thumb = KTSprite::create(thumbFile);
    // A missing progress image leaves the timer null, which makes the init below fail.
    KTProgressTimer* timer = progress != nullptr ? KTProgressTimer::create(progress) : nullptr;
    auto* knob = new KTControlPotentiometer();
    return ktAutoreleasedIf(knob, knob->initWithTrackSprite_ProgressTimer_ThumbSprite(track, timer, thumb));
}

KTControlPotentiometer::~KTControlPotentiometer()
{
    if (m_pThumbSprite != nullptr)
        m_pThumbSprite->release();
    if (m_pProgressTimer != nullptr)
        m_pProgressTimer->release();
}

// Rejects null sprites before touching any state. The track gives the control its size, which
// isTouchInside later uses for the touch radius.
bool KTControlPotentiometer::initWithTrackSprite_ProgressTimer_ThumbSprite(KTSprite* trackSprite,
                                                                           KTProgressTimer* progressTimer,
                                                                           KTSprite* thumbSprite)
{
    if (trackSprite == nullptr || progressTimer == nullptr || thumbSprite == nullptr || !KTControl::init())
        return false;
    setTouchMode(kKTTouchesOneByOne);
    setTouchEnabled(true);
    setProgressTimer(progressTimer);
    setThumbSprite(thumbSprite);
    // The timer's position is the centre for all touch calculations, so the thumb is placed on it.
    thumbSprite->setPosition(progressTimer->getPosition());
    // The z orders draw the track at the back, the timer above it and the thumb on top.
    addChild(thumbSprite, 2);
    addChild(progressTimer, 1);
    addChild(trackSprite);
    setContentSize(trackSprite->getContentSize());
    // Written directly because the range setters would each move the value and send an event.
    m_fMinimumValue = 0.0f;
    m_fMaximumValue = 1.0f;
    setValue(m_fMinimumValue);
    return true;
}

void KTControlPotentiometer::setThumbSprite(KTSprite* sprite)
{
    ktAssignRetained(m_pThumbSprite, sprite);
}

void KTControlPotentiometer::setProgressTimer(KTProgressTimer* timer)
{
    ktAssignRetained(m_pProgressTimer, timer);
}

void KTControlPotentiometer::setEnabled(bool enabled)
{
    KTControl::setEnabled(enabled);
    if (m_pThumbSprite != nullptr)
        m_pThumbSprite->setOpacity(enabled ? 255 : 128);
}

void KTControlPotentiometer::setValue(float value)
{
    // The lower limit is applied first and the upper one last. In a range of 10 to 20, a value of
    // 25 becomes 20 and 3 becomes 10.
    m_fValue = std::min(std::max(value, m_fMinimumValue), m_fMaximumValue);
    const float range = m_fMaximumValue - m_fMinimumValue;
    // Guards the division when both limits are equal, as they are before init. With 10 to 20 and a
    // value of 15 the fraction is 0.5: the timer shows 50 and the thumb turns 180 degrees.
    const float percent = range != 0 ? (m_fValue - m_fMinimumValue) / range : 0;
    if (m_pProgressTimer != nullptr)
        m_pProgressTimer->setPercentage(percent * 100.0f);
    if (m_pThumbSprite != nullptr)
        m_pThumbSprite->setRotation(percent * 360.0f);
    sendActionsForControlEvents(KTControlEventValueChanged);
}

// Keeps the range from being empty or reversed. With 0 to 1, a new minimum of 5 gives 5 to 6 and a
// value of 6.
void KTControlPotentiometer::setMinimumValue(float minimumValue)
{
    m_fMinimumValue = minimumValue;
    if (!(m_fMaximumValue > minimumValue))
        m_fMaximumValue = minimumValue + 1;
    setValue(m_fMaximumValue);
}

// Mirrors setMinimumValue: with 0 to 1, a new maximum of -2 gives -3 to -2 and a value of -3.
void KTControlPotentiometer::setMaximumValue(float maximumValue)
{
    m_fMaximumValue = maximumValue;
    if (!(maximumValue > m_fMinimumValue))
        m_fMinimumValue = maximumValue - 1;
    setValue(m_fMinimumValue);
}

// Tests a circle around the timer, not the control's rectangle. A size of 200 by 120 gives a
// radius of 60, so the corners take no touches.
bool KTControlPotentiometer::isTouchInside(KTTouch* touch)
{
    if (m_pProgressTimer == nullptr)
        return false;
    const KTPoint location = getTouchLocation(touch);
    const KTSize size = getContentSize();
    return location.getDistance(m_pProgressTimer->getPosition()) < std::min(size.width, size.height) / 2;
}

bool KTControlPotentiometer::ktTouchBegan(KTTouch* pTouch, KTEvent*)
{
    if (!isTouchInside(pTouch) || !isEnabled() || !isVisible())
        return false;
    // Starting point for the first move; without it the first angle would be measured from an
    // earlier drag.
    m_tPreviousLocation = getTouchLocation(pTouch);
    setSelected(true);
    m_pThumbSprite->setColor(kPressedThumb);
    return true;
}

void KTControlPotentiometer::ktTouchMoved(KTTouch* pTouch, KTEvent*)
{
    const KTPoint location = getTouchLocation(pTouch);
    const KTPoint centre = m_pProgressTimer != nullptr ? m_pProgressTimer->getPosition() : KTPoint();
    float angle = angleBetweenLines(centre, location, m_tPreviousLocation);
    // Takes the short way round where atan2 jumps from 180 to -180. Going from 170 to -170 degrees
    // gives -340, which becomes 20.
    if (angle > 180)
        angle -= 360;
    else if (angle < -180)
        angle += 360;
    // A quarter turn clockwise adds a quarter of the range. Past either end setValue holds the
    // limit.
    setValue(m_fValue + angle / 360.0f * (m_fMaximumValue - m_fMinimumValue));
    // Updated even when the value was held at a limit, so turning back takes effect at once.
    m_tPreviousLocation = location;
}

void KTControlPotentiometer::ktTouchEnded(KTTouch*, KTEvent*)
{
    if (m_pThumbSprite != nullptr)
        m_pThumbSprite->setColor(kReleasedThumb);
    setSelected(false);
}

} // namespace kite::extension
