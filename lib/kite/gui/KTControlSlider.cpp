/*
 * Turns touches on a horizontal track into a value and shows that value as the thumb's x and the
 * width of the progress picture. A touch passes through locationFromTouch and valueForLocation
 * into setValue, and changes of the limits end in the same setValue, so clamping, layout and event
 * stay in one place. Layout measures the thumb along the track's content width, and
 * valueForLocation is the inverse of that mapping. The limits must be in place before setValue
 * runs, because it clamps to them. The control holds its own reference to each of the three
 * sprites.
 */
#include "kite/gui/KTControlSlider.h"

#include "kite/core/director/KTTouch.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/gui/KTControlUtils.h"

#include <algorithm>

namespace kite::extension {

namespace {

constexpr ktColor3B kPressedThumb = {166, 166, 166};
constexpr ktColor3B kReleasedThumb = {255, 255, 255};

} // namespace

KTControlSlider* KTControlSlider::create(const char* bgFile, const char* progressFile, const char* thumbFile)
{
    return create(KTSprite::create(bgFile), KTSprite::create(progressFile), KTSprite::create(thumbFile));
}

KTControlSlider* KTControlSlider::create(KTSprite* backgroundSprite, KTSprite* progressSprite, KTSprite* thumbSprite)
{
    auto* slider = new KTControlSlider();
    return ktAutoreleasedIf(slider, slider->initWithSprites(backgroundSprite, progressSprite, thumbSprite));
}

KTControlSlider::~KTControlSlider()
{
    // Gives back the references taken by the three sprite setters; a sprite that was never set is
    // null here.
    for (KTSprite* sprite : {m_pThumbSprite, m_pProgressSprite, m_pBackgroundSprite}) {
        if (sprite != nullptr)
            sprite->release();
    }
}

bool KTControlSlider::initWithSprites(KTSprite* backgroundSprite, KTSprite* progressSprite, KTSprite* thumbSprite)
{
    if (backgroundSprite == nullptr || progressSprite == nullptr || thumbSprite == nullptr ||
        !KTControl::init())
        return false;
    ignoreAnchorPointForPosition(false);
    setTouchMode(kKTTouchesOneByOne);
    setTouchEnabled(true);
    setBackgroundSprite(backgroundSprite);
    setProgressSprite(progressSprite);
    setThumbSprite(thumbSprite);
    // The union is taken before the sprites are anchored and positioned below, so it uses the
    // boxes they arrive with.
    setContentSize(KTControlUtils::KTRectUnion(backgroundSprite->boundingBox(), thumbSprite->boundingBox()).size);
    const KTSize size = getContentSize();
    backgroundSprite->setAnchorPoint(KTPoint(0.5f, 0.5f));
    backgroundSprite->setPosition(KTPoint(size.width / 2, size.height / 2));
    addChild(backgroundSprite);
    // Anchored at its left edge, so that a change of the cropped width moves only the right end of
    // the progress picture.
    progressSprite->setAnchorPoint(KTPoint(0.0f, 0.5f));
    progressSprite->setPosition(KTPoint(0.0f, size.height / 2));
    addChild(progressSprite);
    thumbSprite->setPosition(KTPoint(0.0f, size.height / 2));
    addChild(thumbSprite);
    // The limits are still 0 from the field initialisers; without these lines the setValue below
    // would clamp against an empty range.
    m_fMinimumValue = 0.0f;
    m_fMaximumValue = 1.0f;
    m_fMinimumAllowedValue = 0.0f;
    m_fMaximumAllowedValue = 1.0f;
    setValue(m_fMinimumValue);
    return true;
}

void KTControlSlider::setThumbSprite(KTSprite* sprite)
{
    ktAssignRetained(m_pThumbSprite, sprite);
}

void KTControlSlider::setProgressSprite(KTSprite* sprite)
{
    ktAssignRetained(m_pProgressSprite, sprite);
}

void KTControlSlider::setBackgroundSprite(KTSprite* sprite)
{
    ktAssignRetained(m_pBackgroundSprite, sprite);
}

void KTControlSlider::setEnabled(bool enabled)
{
    KTControl::setEnabled(enabled);
    if (m_pThumbSprite != nullptr)
        m_pThumbSprite->setOpacity(enabled ? 255 : 128);
}

void KTControlSlider::setValue(float value)
{
    // The maximum is applied last, so it wins over the minimum.
    m_fValue = std::min(std::max(value, m_fMinimumValue), m_fMaximumValue);
    needsLayout();
    sendActionsForControlEvents(KTControlEventValueChanged);
}

void KTControlSlider::setMinimumValue(float minimumValue)
{
    m_fMinimumValue = minimumValue;
    m_fMinimumAllowedValue = minimumValue;
    // Keeps the range from collapsing or turning over: a minimum of 5 against a maximum of 1 gives
    // 5..6.
    if (!(m_fMaximumValue > m_fMinimumValue))
        m_fMaximumValue = m_fMinimumValue + 1;
    // Needed even when the value still fits, since the thumb's place depends on the limits: 5 is
    // halfway in 0..10 but at the left end in 5..10.
    setValue(m_fValue);
}

void KTControlSlider::setMaximumValue(float maximumValue)
{
    m_fMaximumValue = maximumValue;
    m_fMaximumAllowedValue = maximumValue;
    if (!(m_fMaximumValue > m_fMinimumValue))
        m_fMinimumValue = m_fMaximumValue - 1;
    setValue(m_fValue);
}

void KTControlSlider::needsLayout()
{
    if (m_pThumbSprite == nullptr || m_pBackgroundSprite == nullptr || m_pProgressSprite == nullptr)
        return;
    const float range = m_fMaximumValue - m_fMinimumValue;
    // An empty range puts the thumb at the left end instead of dividing by zero. Otherwise 12.5 in
    // 10..20 gives 0.25, which is x = 50 on a track 200 wide.
    const float percent = range != 0 ? (m_fValue - m_fMinimumValue) / range : 0;
    KTPoint position = m_pThumbSprite->getPosition();
    position.x = percent * m_pBackgroundSprite->getContentSize().width;
    m_pThumbSprite->setPosition(position);
    KTRect textureRect = m_pProgressSprite->getTextureRect();
    // Crops the progress picture to end under the thumb's centre; the origin of the texture
    // rectangle stays as it is.
    textureRect.size.width = position.x;
    m_pProgressSprite->setTextureRect(textureRect, m_pProgressSprite->isTextureRectRotated(), textureRect.size);
}

bool KTControlSlider::isTouchInside(KTTouch* touch)
{
    KTNode* parent = getParent();
    // boundingBox is in the parent's space, so the touch has to be converted to that space before
    // the two are compared.
    const KTPoint location = parent != nullptr ? parent->convertToNodeSpace(touch->getLocation())
                                               : touch->getLocation();
    KTRect box = boundingBox();
    const float thumbWidth = m_pThumbSprite != nullptr ? m_pThumbSprite->getContentSize().width : 0;
    // The thumb's centre can sit on either end of the track, leaving half of it outside. A thumb
    // 40 wide adds 40 to the width and moves the left edge by 20, so the whole thumb can be
    // grabbed.
    box.size.width += thumbWidth;
    box.origin.x -= thumbWidth / 2;
    return box.containsPoint(location);
}

KTPoint KTControlSlider::locationFromTouch(KTTouch* touch)
{
    KTPoint location = convertToNodeSpace(touch->getLocation());
    const float width = m_pBackgroundSprite != nullptr ? m_pBackgroundSprite->getContentSize().width : 0;
    // A finger dragged past an end holds the value at that end.
    location.x = std::min(std::max(location.x, 0.0f), width);
    return location;
}

float KTControlSlider::valueForLocation(KTPoint location)
{
    const float width = m_pBackgroundSprite != nullptr ? m_pBackgroundSprite->getContentSize().width : 0;
    // A track without width maps every location to the minimum.
    const float fraction = width > 0 ? location.x / width : 0;
    // With a track 200 wide and a range of 10..20, x = 50 gives 12.5; an allowed maximum of 12
    // then cuts it to 12.
    const float value = m_fMinimumValue + fraction * (m_fMaximumValue - m_fMinimumValue);
    return std::max(std::min(value, m_fMaximumAllowedValue), m_fMinimumAllowedValue);
}

bool KTControlSlider::ktTouchBegan(KTTouch* pTouch, KTEvent*)
{
    if (!isTouchInside(pTouch) || !isEnabled() || !isVisible())
        return false;
    // ktTouchEnded sets a final value only while this flag is on.
    setSelected(true);
    m_pThumbSprite->setColor(kPressedThumb);
    setValue(valueForLocation(locationFromTouch(pTouch)));
    return true;
}

void KTControlSlider::ktTouchMoved(KTTouch* pTouch, KTEvent*)
{
    setValue(valueForLocation(locationFromTouch(pTouch)));
}

void KTControlSlider::ktTouchEnded(KTTouch*, KTEvent*)
{
    // Reads the value back from the thumb's place, not from the finger, so a release sends one
    // more value-changed event even without movement.
    if (isSelected() && m_pThumbSprite != nullptr)
        setValue(valueForLocation(m_pThumbSprite->getPosition()));
    if (m_pThumbSprite != nullptr)
        m_pThumbSprite->setColor(kReleasedThumb);
    setSelected(false);
}

} // namespace kite::extension
