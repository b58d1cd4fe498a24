/*
 * Steps a number down or up by taps on two halves, and repeats the step while a half is held. A
 * touch first marks the part under the finger, the timer's update then steps according to that
 * part, and the release makes a step of its own. These steps and the setters for the limits go
 * through setValueWithSendingEvent, which limits or wraps the value and colours the labels. The
 * touched part, the inside flag and the tick count are shared between the touch handlers and the
 * timer, so leaving, ending or cancelling a touch has to stop the repeat.
 */
#include "kite/gui/KTControlStepper.h"

#include "kite/core/director/KTTouch.h"
#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/gui/KTControlUtils.h"

namespace kite::extension {

namespace {

constexpr ktColor3B kLabelColorEnabled = {55, 55, 55};
constexpr ktColor3B kLabelColorDisabled = {147, 147, 147};
constexpr ktColor3B kSpritePressed = {166, 166, 166};
constexpr ktColor3B kSpriteReleased = {255, 255, 255};
constexpr const char* kLabelFont = "CourierNewPSMT";
constexpr float kLabelFontSize = 40;
/// The auto-repeat ticks every 0.15 s after a first delay of 0.45 s.
constexpr float kAutorepeatInterval = 0.15f;
constexpr float kAutorepeatDelay = 0.45f;
/// Ticks before the repeat speeds up to every tick, and the slow period.
constexpr int kAutorepeatSlowTicks = 10;
constexpr int kAutorepeatSlowPeriod = 3;

// Centres the label on the sprite and makes it the sprite's child, so it moves along with its
// half. The caller hands the result to a label setter, which keeps it for later recolouring.
KTLabelTTF* stepLabel(const char* text, KTSprite* sprite, const ktColor3B& colour)
{
    KTLabelTTF* label = KTLabelTTF::create(text, kLabelFont, kLabelFontSize);
    label->setColor(colour);
    const KTSize size = sprite->getContentSize();
    label->setPosition(KTPoint(size.width / 2, size.height / 2));
    sprite->addChild(label);
    return label;
}

} // namespace

KTControlStepper* KTControlStepper::create(KTSprite* minusSprite, KTSprite* plusSprite)
{
    auto* stepper = new KTControlStepper();
    return ktAutoreleasedIf(stepper, stepper->initWithMinusSpriteAndPlusSprite(minusSprite, plusSprite));
}

KTControlStepper::~KTControlStepper()
{
    unscheduleAllSelectors();
    // Balances the references taken by the four setters; the casts give the list one common
    // element type.
    for (KTNode* held : {static_cast<KTNode*>(m_pMinusSprite), static_cast<KTNode*>(m_pPlusSprite),
                         static_cast<KTNode*>(m_pMinusLabel), static_cast<KTNode*>(m_pPlusLabel)}) {
        if (held != nullptr)
            held->release();
    }
}

bool KTControlStepper::initWithMinusSpriteAndPlusSprite(KTSprite* minusSprite, KTSprite* plusSprite)
{
    // One sprite cannot stand for both halves, since it would need two positions at once.
    if (minusSprite == nullptr || plusSprite == nullptr || minusSprite == plusSprite || !KTControl::init())
        return false;
    setTouchMode(kKTTouchesOneByOne);
    setTouchEnabled(true);
    // The fields are written directly because the setters for limits and value send value-changed
    // events; initialising sends none.
    m_bAutorepeat = true;
    m_bContinuous = true;
    m_dMinimumValue = 0;
    m_dMaximumValue = 100;
    m_dValue = 0;
    m_dStepValue = 1;
    m_bWraps = false;
    ignoreAnchorPointForPosition(false);

    const KTSize minusSize = minusSprite->getContentSize();
    setMinusSprite(minusSprite);
    minusSprite->setPosition(KTPoint(minusSize.width / 2, minusSize.height / 2));
    addChild(minusSprite);
    // The value starts at the minimum, so the minus label starts in the disabled colour, as
    // setValueWithSendingEvent would leave it.
    setMinusLabel(stepLabel("-", minusSprite, kLabelColorDisabled));

    const KTSize plusSize = plusSprite->getContentSize();
    setPlusSprite(plusSprite);
    // The plus half begins where the minus half ends: widths of 40 and 60 put its centre at x =
    // 70. Both centres share the height of the minus half.
    plusSprite->setPosition(KTPoint(minusSize.width + plusSize.width / 2, minusSize.height / 2));
    addChild(plusSprite);
    setPlusLabel(stepLabel("+", plusSprite, kLabelColorEnabled));

    // Only the height of the union is used, so that halves of different heights both fit; the
    // width is the plain sum.
    const KTRect both = KTControlUtils::KTRectUnion(minusSprite->boundingBox(), plusSprite->boundingBox());
    setContentSize(KTSize(minusSize.width + plusSize.width, both.size.height));
    return true;
}

void KTControlStepper::setMinusSprite(KTSprite* sprite)
{
    ktAssignRetained(m_pMinusSprite, sprite);
}

void KTControlStepper::setPlusSprite(KTSprite* sprite)
{
    ktAssignRetained(m_pPlusSprite, sprite);
}

void KTControlStepper::setMinusLabel(KTLabelTTF* label)
{
    ktAssignRetained(m_pMinusLabel, label);
}

void KTControlStepper::setPlusLabel(KTLabelTTF* label)
{
    ktAssignRetained(m_pPlusLabel, label);
}

void KTControlStepper::setWraps(bool wraps)
{
    m_bWraps = wraps;
    // setValueWithSendingEvent leaves the colours alone while wrapping, so a label greyed at a
    // limit has to be restored here. When wrapping is turned off, the setValue below recolours
    // both.
    if (m_bWraps) {
        if (m_pMinusLabel != nullptr)
            m_pMinusLabel->setColor(kLabelColorEnabled);
        if (m_pPlusLabel != nullptr)
            m_pPlusLabel->setColor(kLabelColorEnabled);
    }
    setValue(m_dValue);
}

void KTControlStepper::setMinimumValue(double minimumValue)
{
    m_dMinimumValue = minimumValue;
    // Brings the current value into the new range: with a maximum of 100, raising the minimum to 5
    // turns a value of 3 into 5, or into 100 when wrapping.
    setValue(m_dValue);
}

void KTControlStepper::setMaximumValue(double maximumValue)
{
    m_dMaximumValue = maximumValue;
    setValue(m_dValue);
}

void KTControlStepper::setValue(double value)
{
    setValueWithSendingEvent(value, true);
}

void KTControlStepper::setValueWithSendingEvent(double value, bool send)
{
    // Wrapping jumps to the opposite limit and drops the overshoot: in 0..100, 98 plus a step of 5
    // gives 0, not 3.
    if (value < m_dMinimumValue)
        value = m_bWraps ? m_dMaximumValue : m_dMinimumValue;
    else if (value > m_dMaximumValue)
        value = m_bWraps ? m_dMinimumValue : m_dMaximumValue;
    m_dValue = value;
    if (!m_bWraps) {
        // Exact comparison of doubles works here because a value beyond a limit has just been
        // replaced by the limit itself.
        if (m_pMinusLabel != nullptr)
            m_pMinusLabel->setColor(value == m_dMinimumValue ? kLabelColorDisabled : kLabelColorEnabled);
        if (m_pPlusLabel != nullptr)
            m_pPlusLabel->setColor(value == m_dMaximumValue ? kLabelColorDisabled : kLabelColorEnabled);
    }
    if (send)
        sendActionsForControlEvents(KTControlEventValueChanged);
}

void KTControlStepper::releaseBothSprites()
{
    if (m_pMinusSprite != nullptr)
        m_pMinusSprite->setColor(kSpriteReleased);
    if (m_pPlusSprite != nullptr)
        m_pPlusSprite->setColor(kSpriteReleased);
}

void KTControlStepper::updateLayoutUsingTouchLocation(KTPoint location)
{
    const float minusWidth = m_pMinusSprite != nullptr ? m_pMinusSprite->getContentSize().width : 0;
    // Both are reset first, so that a finger sliding across the seam leaves only the new half
    // darkened.
    releaseBothSprites();
    // A half whose limit is already reached is not marked, also when wrapping is on, so a hold
    // that begins there does not repeat. The release does not look at this mark and still steps.
    if (location.x < minusWidth && m_dValue > m_dMinimumValue) {
        m_eTouchedPart = kPartMinus;
        m_pMinusSprite->setColor(kSpritePressed);
    } else if (location.x >= minusWidth && m_dValue < m_dMaximumValue) {
        m_eTouchedPart = kPartPlus;
        m_pPlusSprite->setColor(kSpritePressed);
    } else {
        m_eTouchedPart = kPartNone;
    }
}

void KTControlStepper::startAutorepeat()
{
    // Starting at -1 makes the first tick count as 0, a multiple of the slow period, so it steps
    // at once.
    m_nAutorepeatCount = -1;
    schedule(static_cast<SEL_SCHEDULE>(&KTControlStepper::update), kAutorepeatInterval, kKTRepeatForever, kAutorepeatDelay);
}

void KTControlStepper::stopAutorepeat()
{
    unschedule(static_cast<SEL_SCHEDULE>(&KTControlStepper::update));
}

void KTControlStepper::update(float)
{
    // The slow phase steps at counts 0, 3, 6 and 9 and skips 10; from 11 on the previous count is
    // no longer below 10, so each tick steps.
    const int previous = m_nAutorepeatCount++;
    if (previous < kAutorepeatSlowTicks && m_nAutorepeatCount % kAutorepeatSlowPeriod != 0)
        return;
    // With m_bContinuous off the repeats would change the value silently, and the setValue at
    // release would report the result.
    if (m_eTouchedPart == kPartMinus)
        setValueWithSendingEvent(m_dValue - m_dStepValue, m_bContinuous);
    else if (m_eTouchedPart == kPartPlus)
        setValueWithSendingEvent(m_dValue + m_dStepValue, m_bContinuous);
}

bool KTControlStepper::ktTouchBegan(KTTouch* pTouch, KTEvent*)
{
    if (!isTouchInside(pTouch) || !isEnabled() || !isVisible())
        return false;
    // Touching down only marks the half; the part has to be known before the timer starts, as
    // update reads it.
    updateLayoutUsingTouchLocation(getTouchLocation(pTouch));
    m_bTouchInsideFlag = true;
    if (m_bAutorepeat)
        startAutorepeat();
    return true;
}

void KTControlStepper::ktTouchMoved(KTTouch* pTouch, KTEvent*)
{
    if (isTouchInside(pTouch)) {
        updateLayoutUsingTouchLocation(getTouchLocation(pTouch));
        // The repeat is started only on coming back inside. Restarting it on every move would
        // reset the count and the first delay, and a slightly moving finger would never reach the
        // fast phase.
        if (!m_bTouchInsideFlag) {
            m_bTouchInsideFlag = true;
            if (m_bAutorepeat)
                startAutorepeat();
        }
        return;
    }
    m_bTouchInsideFlag = false;
    m_eTouchedPart = kPartNone;
    releaseBothSprites();
    if (m_bAutorepeat)
        stopAutorepeat();
}

void KTControlStepper::ktTouchEnded(KTTouch* pTouch, KTEvent*)
{
    releaseBothSprites();
    if (m_bAutorepeat)
        stopAutorepeat();
    // A release outside makes no step, but steps already made by the repeat stay.
    if (!isTouchInside(pTouch))
        return;
    const KTPoint location = getTouchLocation(pTouch);
    const float minusWidth = m_pMinusSprite != nullptr ? m_pMinusSprite->getContentSize().width : 0;
    // The half under the finger at release decides, not the one first touched: with a minus half
    // 40 wide, x = 39 steps down and x = 40 steps up.
    setValue(m_dValue + (location.x < minusWidth ? -m_dStepValue : m_dStepValue));
}

void KTControlStepper::ktTouchCancelled(KTTouch*, KTEvent*)
{
    // Unlike a release, a cancelled touch makes no final step.
    m_bTouchInsideFlag = false;
    m_eTouchedPart = kPartNone;
    releaseBothSprites();
    stopAutorepeat();
}

} // namespace kite::extension
