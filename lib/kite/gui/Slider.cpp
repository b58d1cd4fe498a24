/*
 * Shows a value from 0 to 100 as a ball on a horizontal track with a filled part, and lets touches
 * set it. The bar gives the track length m_barLength, m_progressBarTextureSize keeps the fill's
 * full size, and setPercent derives the ball position and the fill width from the two. When both
 * bars are refitted the track goes first, and a completed fit reapplies the percent. Touches pass
 * through percentAt into setPercent, after which the listener is told. Positions along the track
 * count from its middle.
 */
#include "kite/gui/Slider.h"

#include "kite/core/director/KTTouch.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/gui/KTScale9Sprite.h"
#include "kite/gui/ObjectFactory.h"

#include <algorithm>

namespace kite::ui {

using kite::extension::KTScale9Sprite;

namespace {

kite::KTObject* createSlider()
{
    return Slider::create();
}

// Nothing here refers to this object by name; its effect is its constructor, which takes the type
// name and the creating function during static initialisation.
const kite::extension::ObjectFactory::TInfo s_sliderType("Slider", &createSlider);

// Back to front: track, fill, ball. All are negative so that children at order 0 or above draw
// over them.
constexpr int kBarZOrder = -3;
constexpr int kProgressBarZOrder = -2;
constexpr int kBallZOrder = -1;

bool isEmpty(const KTSize& s)
{
    return s.width <= 0 || s.height <= 0;
}

} // namespace

Slider* Slider::create()
{
    Slider* slider = new Slider();
    return ktAutoreleasedIf(slider, slider->init());
}

bool Slider::init()
{
    if (!Widget::init())
        return false;
    setTouchEnabled(true);
    return true;
}

// Visits both bars and each ball image, hidden ones included, so a ball already has the current
// colour and opacity when a state change shows it.
template <typename F> void Slider::forEachRenderer(F f)
{
    f(m_barRenderer);
    f(m_progressBarRenderer);
    for (KTSprite* ball : m_balls)
        f(ball);
}

void Slider::initRenderer()
{
    m_barRenderer = KTSprite::create();
    KTNode::addChild(m_barRenderer, kBarZOrder, -1);
    m_progressBarRenderer = KTSprite::create();
    // Anchored at the middle of its left edge, so the fill grows rightwards from a fixed point as
    // its width changes.
    m_progressBarRenderer->setAnchorPoint(KTPoint(0, 0.5f));
    KTNode::addChild(m_progressBarRenderer, kProgressBarZOrder, -1);
    // The ball images share one plain parent node, so setPercent moves that node and the images
    // for all states follow.
    m_slidBallRenderer = KTNode::create();
    KTNode::addChild(m_slidBallRenderer, kBallZOrder, -1);
    for (KTSprite*& ball : m_balls) {
        ball = KTSprite::create();
        m_slidBallRenderer->addChild(ball);
    }
    m_balls[kBallPressed]->setVisible(false);
    m_balls[kBallDisabled]->setVisible(false);
}

// ---- Images ----------------------------------------------------------------

void Slider::loadBarTexture(const char* fileName, TextureSourceType texType)
{
    if (!isLoadableName(fileName))
        return;
    m_textureFile = fileName;
    m_barTexType = texType;
    loadImageRenderer(m_barRenderer, fileName, texType);
    applyColorAndOpacityToRenderer(m_barRenderer);
    barRendererScaleChangedWithSize();
    // Must follow the bar's fit, which may have changed m_barLength and m_size; the fill is
    // stretched and placed by both.
    progressBarRendererScaleChangedWithSize();
}

void Slider::loadProgressBarTexture(const char* fileName, TextureSourceType texType)
{
    if (!isLoadableName(fileName))
        return;
    m_progressBarTextureFile = fileName;
    m_progressBarTexType = texType;
    loadImageRenderer(m_progressBarRenderer, fileName, texType);
    applyColorAndOpacityToRenderer(m_progressBarRenderer);
    // Set again on each load because setScale9Enabled may have swapped in another renderer since
    // initRenderer set the anchor.
    m_progressBarRenderer->setAnchorPoint(KTPoint(0, 0.5f));
    // Recorded before setPercent crops the sprite, since its content size then no longer tells the
    // full width.
    m_progressBarTextureSize = m_progressBarRenderer->getContentSize();
    progressBarRendererScaleChangedWithSize();
}

void Slider::loadSlidBallTextures(const char* normal, const char* pressed, const char* disabled,
                                  TextureSourceType texType)
{
    loadSlidBallTextureNormal(normal, texType);
    loadSlidBallTexturePressed(pressed, texType);
    loadSlidBallTextureDisabled(disabled, texType);
}

void Slider::loadSlidBallTextureNormal(const char* normal, TextureSourceType texType)
{
    loadBall(kBallNormal, normal, texType);
}

void Slider::loadSlidBallTexturePressed(const char* pressed, TextureSourceType texType)
{
    loadBall(kBallPressed, pressed, texType);
}

void Slider::loadSlidBallTextureDisabled(const char* disabled, TextureSourceType texType)
{
    loadBall(kBallDisabled, disabled, texType);
}

void Slider::loadBall(Ball ball, const char* name, TextureSourceType texType)
{
    if (!isLoadableName(name))
        return;
    m_ballFiles[ball] = name;
    m_ballTexTypes[ball] = texType;
    loadImageRenderer(m_balls[ball], name, texType);
    applyColorAndOpacityToRenderer(m_balls[ball]);
}

// ---- Fitting and percent ---------------------------------------------------

void Slider::barRendererScaleChangedWithSize()
{
    m_barLength = m_ignoreSize ? m_barRenderer->getContentSize().width : m_size.width;
    if (m_ignoreSize) {
        m_barRenderer->setScale(1.0f);
        // When the size is ignored the widget takes the image's own size, and the progress bar is
        // then stretched to that.
        m_size = m_barRenderer->getContentSize();
    } else if (auto* nine = dynamic_cast<KTScale9Sprite*>(m_barRenderer)) {
        nine->setPreferredSize(m_size);
    } else {
        const KTSize texture = m_barRenderer->getContentSize();
        // An image without an area would mean dividing by zero, so the scale goes back to 1 and
        // the percent is not reapplied here.
        if (isEmpty(texture)) {
            m_barRenderer->setScale(1.0f);
            return;
        }
        // A 100 by 10 image in a 300 by 20 widget gets scales 3 and 2.
        m_barRenderer->setScaleX(m_size.width / texture.width);
        m_barRenderer->setScaleY(m_size.height / texture.height);
    }
    setPercent(m_percent);
}

void Slider::progressBarRendererScaleChangedWithSize()
{
    auto* nine = dynamic_cast<KTScale9Sprite*>(m_progressBarRenderer);
    const KTSize texture = m_progressBarTextureSize;
    if (m_ignoreSize) {
        // A progress bar not loaded yet has no size to scale from: it
        // draws nothing until it is.
        if (nine == nullptr && !isEmpty(texture)) {
            m_progressBarRenderer->setScaleX(m_size.width / texture.width);
            m_progressBarRenderer->setScaleY(m_size.height / texture.height);
        }
    } else if (nine != nullptr) {
        nine->setPreferredSize(m_size);
        // For a nine-slice fill the full size is the fitted one, not the image's; setPercent takes
        // its height from here.
        m_progressBarTextureSize = nine->getContentSize();
    } else if (isEmpty(texture)) {
        m_progressBarRenderer->setScale(1.0f);
        return;
    } else {
        m_progressBarRenderer->setScaleX(m_size.width / texture.width);
        m_progressBarRenderer->setScaleY(m_size.height / texture.height);
    }
    // The left anchor goes to the track's left end: x is -100 for a length of 200.
    m_progressBarRenderer->setPosition(KTPoint(-m_barLength * 0.5f, 0));
    // The fit above may have stretched a nine-slice fill to full width; this cuts it back to the
    // current percent.
    setPercent(m_percent);
}

void Slider::onSizeChanged()
{
    Widget::onSizeChanged();
    barRendererScaleChangedWithSize();
    progressBarRendererScaleChangedWithSize();
}

// Clamps first, so a drag past either end stops at 0 or 100. With a length of 200, 75 percent
// gives a distance of 150 and puts the ball at x 50. Sends no event itself; the touch handlers do
// that after calling it.
void Slider::setPercent(int percent)
{
    m_percent = std::clamp(percent, 0, 100);
    const float ratio = m_percent / 100.0f;
    const float distance = m_barLength * ratio;
    m_slidBallRenderer->setPosition(KTPoint(distance - m_barLength * 0.5f, 0));
    if (auto* nine = dynamic_cast<KTScale9Sprite*>(m_progressBarRenderer)) {
        // A nine-slice fill is resized to the distance in points, keeping its full height.
        nine->setPreferredSize(KTSize(distance, m_progressBarTextureSize.height));
        return;
    }
    auto* sprite = static_cast<KTSprite*>(m_progressBarRenderer);
    KTRect rect = sprite->getTextureRect();
    // A plain sprite is cropped rather than squeezed: an 80 wide texture at 25 percent shows its
    // first 20. The width is in texture size, as the sprite's scale already stretches it to the
    // track.
    rect.size.width = m_progressBarTextureSize.width * ratio;
    sprite->setTextureRect(rect, sprite->isTextureRectRotated(), rect.size);
}

// With a length of 200, a local x of 50 gives (50 + 100) / 200 * 100 = 75. The fraction is
// dropped, and the result may lie outside 0 to 100 until setPercent clamps it. Callers must rule
// out a zero m_barLength, the divisor.
int Slider::percentAt(const KTPoint& point)
{
    const KTPoint local = convertToNodeSpace(point);
    return static_cast<int>((local.x + m_barLength * 0.5f) / m_barLength * 100);
}

void Slider::addEventListenerSlider(KTObject* target, SEL_SlidPercentChangedEvent selector)
{
    m_sliderEventListener = target;
    m_sliderEventSelector = selector;
}

// Sent for each handled touch step, even when the whole percent has not changed. It needs both a
// target and a selector.
void Slider::percentChangedEvent()
{
    if (m_sliderEventListener != nullptr && m_sliderEventSelector != nullptr)
        (m_sliderEventListener->*m_sliderEventSelector)(this, SLIDER_PERCENTCHANGED);
}

bool Slider::onTouchBegan(KTTouch* touch, KTEvent* event)
{
    // Held for the whole call, because the listener runs inside it and may let go of the slider.
    KTObjectHold hold(this);
    // The base handler runs first; m_hit and the start position are read only after it.
    const bool claimed = Widget::onTouchBegan(touch, event);
    if (m_hit) {
        // Without a track the percent stays as it is.
        if (m_barLength != 0)
            setPercent(percentAt(m_touchStartPos));
        percentChangedEvent();
    }
    return claimed;
}

// The base move handler is not called, so a drag goes on setting the percent wherever the finger
// is.
void Slider::onTouchMoved(KTTouch* touch, KTEvent*)
{
    KTObjectHold hold(this);
    m_touchMovePos = touch->getLocation();
    m_slidBallRenderer->setPosition(KTPoint(convertToNodeSpace(m_touchMovePos).x, 0));
    // Both branches end in setPercent, which moves the ball from the finger to the spot of a whole
    // percent on the track. Without a track the old percent is kept and percentAt is not called.
    if (m_barLength != 0)
        setPercent(percentAt(m_touchMovePos));
    else
        setPercent(m_percent);
    percentChangedEvent();
}

// ---- Nine-slice mode -------------------------------------------------------

void Slider::setScale9Enabled(bool able)
{
    if (able == m_scale9Enabled)
        return;
    // The flag must agree with the renderers' type, because the cap inset setters rely on it for
    // their static casts.
    m_scale9Enabled = able;
    m_barRenderer = replaceImageRenderer(m_barRenderer, able, kBarZOrder);
    m_progressBarRenderer = replaceImageRenderer(m_progressBarRenderer, able, kProgressBarZOrder);
    // The replaced renderers need their images again, so the remembered names and source types are
    // loaded anew, the bar first.
    loadBarTexture(m_textureFile.c_str(), m_barTexType);
    loadProgressBarTexture(m_progressBarTextureFile.c_str(), m_progressBarTexType);
    applyIgnoreSizeForScale9(able, m_prevIgnoreSize);
    // The insets are stored in either mode but reach a renderer only in nine-slice mode, so those
    // set earlier are applied now.
    setCapInsetsBarRenderer(m_capInsetsBarRenderer);
    setCapInsetProgressBarRebderer(m_capInsetsProgressBarRenderer);
}

void Slider::setCapInsets(const KTRect& capInsets)
{
    setCapInsetsBarRenderer(capInsets);
    setCapInsetProgressBarRebderer(capInsets);
}

void Slider::setCapInsetsBarRenderer(const KTRect& capInsets)
{
    m_capInsetsBarRenderer = capInsets;
    if (m_scale9Enabled)
        static_cast<KTScale9Sprite*>(m_barRenderer)->setCapInsets(capInsets);
}

void Slider::setCapInsetProgressBarRebderer(const KTRect& capInsets)
{
    m_capInsetsProgressBarRenderer = capInsets;
    if (m_scale9Enabled)
        static_cast<KTScale9Sprite*>(m_progressBarRenderer)->setCapInsets(capInsets);
}

void Slider::ignoreContentAdaptWithSize(bool ignore)
{
    ignoreContentAdaptWithSizeUnlessScale9(ignore, m_scale9Enabled, m_prevIgnoreSize);
}

const KTSize& Slider::getContentSize() const
{
    // The base class answers until initialisation is done, as the bar renderer may not exist yet.
    if (!isInitialised())
        return Widget::getContentSize();
    // This is the renderer's size before scaling: a 100 wide plain image stretched to 300 still
    // reports 100.
    return m_barRenderer->getContentSize();
}

KTNode* Slider::getVirtualRenderer()
{
    return m_barRenderer;
}

std::string Slider::getDescription() const
{
    return "Slider";
}

// ---- Looks -----------------------------------------------------------------

void Slider::showBall(Ball shown)
{
    for (int ball = 0; ball < kBallCount; ++ball)
        m_balls[ball]->setVisible(ball == shown);
}

void Slider::onPressStateChangedToNormal()
{
    showBall(kBallNormal);
}

void Slider::onPressStateChangedToPressed()
{
    showBall(kBallPressed);
}

void Slider::onPressStateChangedToDisabled()
{
    showBall(kBallDisabled);
}

void Slider::updateTextureColor()
{
    forEachRenderer([this](KTNode* renderer) { applyColorToRenderer(renderer); });
}

void Slider::updateTextureOpacity()
{
    forEachRenderer([this](KTNode* renderer) { applyOpacityToRenderer(renderer); });
}

void Slider::updateTextureRGBA()
{
    forEachRenderer([this](KTNode* renderer) { applyColorAndOpacityToRenderer(renderer); });
}

// ---- Cloning ---------------------------------------------------------------

Widget* Slider::createCloneInstance()
{
    return Slider::create();
}

void Slider::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<Slider*>(widget);
    if (model == nullptr)
        return;
    // Copied before setScale9Enabled, which passes this value on when the mode changes.
    m_prevIgnoreSize = model->m_prevIgnoreSize;
    setScale9Enabled(model->m_scale9Enabled);
    loadBarTexture(model->m_textureFile.c_str(), model->m_barTexType);
    loadProgressBarTexture(model->m_progressBarTextureFile.c_str(), model->m_progressBarTexType);
    for (int ball = 0; ball < kBallCount; ++ball)
        loadBall(Ball(ball), model->m_ballFiles[ball].c_str(), model->m_ballTexTypes[ball]);
    // Comes last, when the track length and the full fill size are those of the copied images.
    setPercent(model->getPercent());
}

} // namespace kite::ui
