/*
 * Keeps the on/off state and translates touches into slider positions of a KTControlSwitchSprite,
 * which does the layout and drawing. A touch records the gap between finger and slider, moves
 * shift the slider by it, and both the end and the cancelling of a touch go through touchFinished
 * into setOn. The state itself changes only in setOn, so during a drag the picture may show
 * another side than isOn reports.
 */
#include "kite/gui/KTControlSwitch.h"

#include "kite/core/actions/KTActionTween.h"
#include "kite/gui/KTControlSwitchSprite.h"

namespace kite::extension {

namespace {

constexpr float kSlideDuration = 0.2f;
constexpr ktColor3B kPressedThumb = {166, 166, 166};
constexpr ktColor3B kReleasedThumb = {255, 255, 255};

} // namespace

KTControlSwitch* KTControlSwitch::create(KTSprite* maskSprite, KTSprite* onSprite, KTSprite* offSprite,
                                         KTSprite* thumbSprite)
{
    // The labels are optional; null is passed on for both.
    return create(maskSprite, onSprite, offSprite, thumbSprite, nullptr, nullptr);
}

KTControlSwitch* KTControlSwitch::create(KTSprite* maskSprite, KTSprite* onSprite, KTSprite* offSprite,
                                         KTSprite* thumbSprite, KTLabelTTF* onLabel, KTLabelTTF* offLabel)
{
    auto* control = new KTControlSwitch();
    return ktAutoreleasedIf(control,
                            control->initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, onLabel, offLabel));
}

KTControlSwitch::~KTControlSwitch()
{
    if (m_pSwitchSprite != nullptr)
        m_pSwitchSprite->release();
}

bool KTControlSwitch::initWithMaskSprite(KTSprite* maskSprite, KTSprite* onSprite, KTSprite* offSprite,
                                         KTSprite* thumbSprite, KTLabelTTF* onLabel, KTLabelTTF* offLabel)
{
    if (maskSprite == nullptr || onSprite == nullptr || offSprite == nullptr || thumbSprite == nullptr ||
        !KTControl::init())
        return false;
    setTouchMode(kKTTouchesOneByOne);
    setTouchEnabled(true);
    // Matches the picture, whose slider starts at its on position.
    m_bOn = true;
    auto* picture = new KTControlSwitchSprite();
    if (!picture->initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, onLabel, offLabel)) {
        picture->release();
        return false;
    }
    // The reference from new is kept here without autorelease and given back in the destructor.
    m_pSwitchSprite = picture;
    const KTSize size = picture->getContentSize();
    picture->setPosition(KTPoint(size.width / 2, size.height / 2));
    addChild(picture);
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(KTPoint(0.5f, 0.5f));
    setContentSize(size);
    return true;
}

void KTControlSwitch::setOn(bool isOn)
{
    setOn(isOn, false);
}

void KTControlSwitch::setOn(bool isOn, bool animated)
{
    // The state changes at once and the event below is sent straight away, so with animation
    // listeners hear of it while the picture is still sliding.
    m_bOn = isOn;
    if (m_pSwitchSprite != nullptr) {
        const float target = isOn ? m_pSwitchSprite->getOnPosition() : m_pSwitchSprite->getOffPosition();
        if (animated) {
            // Starts from the present position, so a released drag slides on from where the finger
            // left it.
            m_pSwitchSprite->runAction(KTActionTween::create(kSlideDuration, "sliderXPosition",
                                                             m_pSwitchSprite->getSliderXPosition(), target));
        } else {
            m_pSwitchSprite->setSliderXPosition(target);
        }
    }
    sendActionsForControlEvents(KTControlEventValueChanged);
}

void KTControlSwitch::setEnabled(bool enabled)
{
    m_bEnabled = enabled;
    if (m_pSwitchSprite != nullptr)
        m_pSwitchSprite->setOpacity(enabled ? 255 : 128);
}

bool KTControlSwitch::ktTouchBegan(KTTouch* pTouch, KTEvent*)
{
    if (!isTouchInside(pTouch) || !isEnabled() || !isVisible())
        return false;
    m_bMoved = false;
    const KTPoint location = getTouchLocation(pTouch);
    // Keeps the picture from jumping to the finger: a touch at x = 60 with the slider at -10
    // stores 70, and a move to x = 50 then gives -20.
    m_fInitialTouchXPosition = location.x - m_pSwitchSprite->getSliderXPosition();
    m_pSwitchSprite->getThumbSprite()->setColor(kPressedThumb);
    m_pSwitchSprite->needsLayout();
    return true;
}

void KTControlSwitch::ktTouchMoved(KTTouch* pTouch, KTEvent*)
{
    // A single move event, however short, makes the touch a drag, and its release no longer
    // toggles.
    m_bMoved = true;
    m_pSwitchSprite->setSliderXPosition(getTouchLocation(pTouch).x - m_fInitialTouchXPosition);
}

void KTControlSwitch::ktTouchEnded(KTTouch* pTouch, KTEvent*)
{
    touchFinished(pTouch);
}

void KTControlSwitch::ktTouchCancelled(KTTouch* pTouch, KTEvent*)
{
    touchFinished(pTouch);
}

void KTControlSwitch::touchFinished(KTTouch* pTouch)
{
    m_pSwitchSprite->getThumbSprite()->setColor(kReleasedThumb);
    // On a switch 100 wide, a drag released at x = 50 turns it on and one at x = 49 turns it off,
    // whatever the state was before.
    if (m_bMoved)
        setOn(getTouchLocation(pTouch).x >= m_pSwitchSprite->getContentSize().width / 2, true);
    else
        setOn(!m_bOn, true);
}

} // namespace kite::extension
