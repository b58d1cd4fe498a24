/*
 * Draws a button from three State records, each pairing an image node with the settings needed to
 * make it again. Every image goes through loadState, which loads it, measures it, fits it to the
 * widget and puts the widget's anchor, flips and colours back on. The press handlers then only
 * change visibility, scale and tint, using the fit scales that fitState saved. Switching
 * nine-slice mode replaces the nodes and replays the records through the same path, so a setting
 * that is not kept in its State or in the widget is lost there.
 */
#include "kite/gui/Button.h"

#include "kite/core/actions/KTScaleTo.h"
#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/gui/KTScale9Sprite.h"
#include "kite/gui/ObjectFactory.h"

namespace kite::ui {

using kite::extension::KTScale9Sprite;

namespace {

kite::KTObject* createButton()
{
    return Button::create();
}

// Built during static initialisation, it gives the object factory the type name together with the
// function that makes a button.
const kite::extension::ObjectFactory::TInfo s_buttonType("Button", &createButton);

constexpr int kImageZOrder = -2;
// Above the images' order, so that the title is drawn over them.
constexpr int kTitleZOrder = -1;
/// Seconds of the pressed zoom.
constexpr float kZoomDuration = 0.05f;
/// Added to each fit scale while pressed.
constexpr float kZoomStep = 0.1f;
/// The tint of the normal image pressed without a pressed image, nine-slice mode.
constexpr ktColor3B kPressedTint = {166, 166, 166};

} // namespace

Button* Button::create()
{
    Button* button = new Button();
    return ktAutoreleasedIf(button, button->init());
}

bool Button::init()
{
    if (!Widget::init())
        return false;
    setTouchEnabled(true);
    return true;
}

// Passes each State by reference, so that f can replace the renderer itself.
template <typename F> void Button::forEachImage(F f)
{
    for (State* state : {&m_normal, &m_pressed, &m_disabled})
        f(*state);
}

void Button::initRenderer()
{
    forEachImage([this](State& state) {
        // Plain sprites match m_scale9Enabled, which starts false. The qualified KTNode::addChild
        // bypasses any override in the widget classes, here and where the nodes are replaced.
        state.renderer = KTSprite::create();
        KTNode::addChild(state.renderer, kImageZOrder, -1);
    });
    m_titleRenderer = KTLabelTTF::create();
    KTNode::addChild(m_titleRenderer, kTitleZOrder, -1);
}

// ---- Images ----------------------------------------------------------------

void Button::loadTextures(const char* normal, const char* selected, const char* disabled, TextureSourceType texType)
{
    loadTextureNormal(normal, texType);
    loadTexturePressed(selected, texType);
    loadTextureDisabled(disabled, texType);
}

void Button::loadTextureNormal(const char* normal, TextureSourceType texType)
{
    loadState(m_normal, normal, texType);
}

void Button::loadTexturePressed(const char* selected, TextureSourceType texType)
{
    loadState(m_pressed, selected, texType);
}

void Button::loadTextureDisabled(const char* disabled, TextureSourceType texType)
{
    loadState(m_disabled, disabled, texType);
}

// Loads one image and brings its renderer in line with the widget. The file and type are kept
// first, because setScale9Enabled loads again from them.
void Button::loadState(State& state, const char* name, TextureSourceType texType)
{
    // A state without a file also ends here when the mode changes, and keeps its new, empty
    // renderer.
    if (!isLoadableName(name))
        return;
    state.file = name;
    state.texType = texType;
    loadImageRenderer(state.renderer, name, texType);
    // The cast relies on m_scale9Enabled matching the kind of all three renderers, which
    // setScale9Enabled must preserve.
    if (m_scale9Enabled)
        static_cast<KTScale9Sprite*>(state.renderer)->setCapInsets(state.capInsets);
    // Measured before fitting, since a nine-slice sprite takes the widget's size as its preferred
    // size. Later fits start from this saved size.
    state.imageSize = state.renderer->getContentSize();
    fitState(state);
    reapplyAnchorPoint();
    updateFlippedX();
    updateFlippedY();
    applyColorAndOpacityToRenderer(state.renderer);
    // Never cleared again; for the pressed image it decides whether a press swaps images or zooms
    // or tints the normal one.
    state.loaded = true;
}

void Button::fitState(State& state)
{
    KTPoint scale;
    // The scale is saved only when the fit reports one. The disabled image's scale is not kept, as
    // the press handlers never rescale that image.
    if (!fitImageRenderer(state.renderer, state.imageSize, &state == &m_normal, &scale))
        return;
    if (&state == &m_normal)
        m_normalScale = scale;
    else if (&state == &m_pressed)
        m_pressedScale = scale;
}

void Button::onSizeChanged()
{
    Widget::onSizeChanged();
    forEachImage([this](State& state) { fitState(state); });
}

void Button::setCapInsets(const KTRect& capInsets)
{
    setCapInsetsNormalRenderer(capInsets);
    setCapInsetsPressedRenderer(capInsets);
    setCapInsetsDisabledRenderer(capInsets);
}

void Button::setStateCapInsets(State& state, const KTRect& capInsets)
{
    // Kept in plain mode too, so that insets set early take effect once nine-slice mode is turned
    // on.
    state.capInsets = capInsets;
    if (m_scale9Enabled)
        static_cast<KTScale9Sprite*>(state.renderer)->setCapInsets(capInsets);
}

void Button::setCapInsetsNormalRenderer(const KTRect& capInsets)
{
    setStateCapInsets(m_normal, capInsets);
}

void Button::setCapInsetsPressedRenderer(const KTRect& capInsets)
{
    setStateCapInsets(m_pressed, capInsets);
}

void Button::setCapInsetsDisabledRenderer(const KTRect& capInsets)
{
    setStateCapInsets(m_disabled, capInsets);
}

void Button::setScale9Enabled(bool able)
{
    if (able == m_scale9Enabled)
        return;
    // The new renderers have no look yet, so the style is cleared here and setBright at the end
    // applies it anew.
    m_brightStyle = BRIGHT_NONE;
    m_scale9Enabled = able;
    forEachImage([this, able](State& state) {
        KTNode::removeChild(state.renderer, true);
        state.renderer = createImageRenderer(able);
    });
    // A separate pass, because loadState also updates the flips of all three renderers according
    // to m_scale9Enabled. Each of them must be of the new kind before the first load.
    forEachImage([this](State& state) { loadState(state, state.file.c_str(), state.texType); });
    forEachImage([this](State& state) { KTNode::addChild(state.renderer, kImageZOrder, -1); });
    applyIgnoreSizeForScale9(able, m_prevIgnoreSize);
    forEachImage([this](State& state) { setStateCapInsets(state, state.capInsets); });
    setBright(m_bright);
}

void Button::ignoreContentAdaptWithSize(bool ignore)
{
    ignoreContentAdaptWithSizeUnlessScale9(ignore, m_scale9Enabled, m_prevIgnoreSize);
}

const KTSize& Button::getContentSize() const
{
    return m_normal.imageSize;
}

void Button::setAnchorPoint(const KTPoint& anchor)
{
    // Before initialisation the renderers are still null, so only the widget's own anchor can be
    // set.
    if (!isInitialised())
        return Widget::setAnchorPoint(anchor);
    Widget::setAnchorPoint(anchor);
    forEachImage([&anchor](State& state) { state.renderer->setAnchorPoint(anchor); });
    // With a size of 100 by 40, anchor (0, 0) puts the title at (50, 20) and anchor (0.5, 0.5)
    // puts it at (0, 0).
    m_titleRenderer->setPosition(KTPoint(m_size.width * (0.5f - anchor.x), m_size.height * (0.5f - anchor.y)));
}

KTNode* Button::getVirtualRenderer()
{
    // The disabled look comes first, whatever the bright style says.
    if (!m_bright)
        return m_disabled.renderer;
    if (m_brightStyle == BRIGHT_NORMAL)
        return m_normal.renderer;
    if (m_brightStyle == BRIGHT_HIGHLIGHT)
        return m_pressed.renderer;
    return nullptr;
}

std::string Button::getDescription() const
{
    return "Button";
}

// ---- Looks -----------------------------------------------------------------

void Button::onPressStateChangedToNormal()
{
    KTNode* normal = m_normal.renderer;
    KTNode* pressed = m_pressed.renderer;
    normal->setVisible(true);
    pressed->setVisible(false);
    m_disabled.renderer->setVisible(false);
    if (m_pressed.loaded) {
        if (m_pressedActionEnabled) {
            // A zoom still running would go on changing the scale, so both images are stopped
            // before new scales are set.
            normal->stopAllActions();
            pressed->stopAllActions();
            // The normal image shrinks back from the zoomed scale it was given on the press, while
            // the hidden pressed image returns to its fit scale at once.
            normal->runAction(KTScaleTo::create(kZoomDuration, m_normalScale.x, m_normalScale.y));
            pressed->setScale(m_pressedScale.x, m_pressedScale.y);
        }
    } else if (m_scale9Enabled) {
        // Puts the widget's own colour back over kPressedTint; in this mode the press changed no
        // scale.
        updateTextureRGBA();
    } else {
        normal->stopAllActions();
        normal->setScale(m_normalScale.x, m_normalScale.y);
    }
}

void Button::onPressStateChangedToPressed()
{
    KTNode* normal = m_normal.renderer;
    KTNode* pressed = m_pressed.renderer;
    m_disabled.renderer->setVisible(false);
    if (m_pressed.loaded) {
        normal->setVisible(false);
        pressed->setVisible(true);
        if (m_pressedActionEnabled) {
            normal->stopAllActions();
            pressed->stopAllActions();
            // The step is added, not multiplied: a fit scale of 1.0 zooms to 1.1, and 0.5 to 0.6,
            // which is a fifth larger.
            const KTPoint zoomed(m_pressedScale.x + kZoomStep, m_pressedScale.y + kZoomStep);
            pressed->runAction(KTScaleTo::create(kZoomDuration, zoomed.x, zoomed.y));
            // Hidden for now, but set to the zoomed scale so that the release animation starts
            // from the size last seen.
            normal->setScale(zoomed.x, zoomed.y);
        }
    } else {
        normal->setVisible(true);
        pressed->setVisible(true);
        if (m_scale9Enabled) {
            // Tints the renderer only. The widget's colour stays as it was, which is what lets the
            // return to normal restore it.
            normal->setColor(kPressedTint);
        } else {
            normal->stopAllActions();
            normal->setScale(m_normalScale.x + kZoomStep, m_normalScale.y + kZoomStep);
        }
    }
}

void Button::onPressStateChangedToDisabled()
{
    m_normal.renderer->setVisible(false);
    m_pressed.renderer->setVisible(false);
    m_disabled.renderer->setVisible(true);
    // Undoes a pressed zoom at once, so the images have their fit scales when they are shown
    // again.
    m_normal.renderer->setScale(m_normalScale.x, m_normalScale.y);
    m_pressed.renderer->setScale(m_pressedScale.x, m_pressedScale.y);
}

void Button::updateTextureColor()
{
    forEachImage([this](State& state) { applyColorToRenderer(state.renderer); });
}

void Button::updateTextureOpacity()
{
    forEachImage([this](State& state) { applyOpacityToRenderer(state.renderer); });
}

void Button::updateTextureRGBA()
{
    forEachImage([this](State& state) { applyColorAndOpacityToRenderer(state.renderer); });
}

void Button::updateFlippedX()
{
    m_titleRenderer->setFlipX(m_flippedX);
    forEachImage([this](State& state) { flipImageRenderer(state.renderer, m_scale9Enabled, true, m_flippedX); });
}

void Button::updateFlippedY()
{
    m_titleRenderer->setFlipY(m_flippedY);
    forEachImage([this](State& state) { flipImageRenderer(state.renderer, m_scale9Enabled, false, m_flippedY); });
}

// ---- Title -----------------------------------------------------------------

void Button::setTitleText(const std::string& text)
{
    m_titleRenderer->setString(text.c_str());
}

const char* Button::getTitleText() const
{
    return m_titleRenderer->getString();
}

void Button::setTitleColor(const ktColor3B& color)
{
    // The colour is kept here as well because getTitleColor answers from this member and does not
    // ask the label.
    m_titleColor = color;
    m_titleRenderer->updateDisplayedColor(color);
}

void Button::setTitleFontSize(float size)
{
    m_titleRenderer->setFontSize(size);
}

float Button::getTitleFontSize() const
{
    return m_titleRenderer->getFontSize();
}

void Button::setTitleFontName(const char* fontName)
{
    m_titleRenderer->setFontName(fontName);
}

const char* Button::getTitleFontName() const
{
    return m_titleRenderer->getFontName();
}

// ---- Cloning ---------------------------------------------------------------

Widget* Button::createCloneInstance()
{
    return Button::create();
}

void Button::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<Button*>(widget);
    // A model of another type leaves this button as it is.
    if (model == nullptr)
        return;
    m_prevIgnoreSize = model->m_prevIgnoreSize;
    // The mode comes before the images so that each loads once, into the right kind of renderer;
    // set afterwards, it would load them all again. Images the model never loaded have empty names
    // and stay unloaded here too.
    setScale9Enabled(model->m_scale9Enabled);
    loadTextureNormal(model->m_normal.file.c_str(), model->m_normal.texType);
    loadTexturePressed(model->m_pressed.file.c_str(), model->m_pressed.texType);
    loadTextureDisabled(model->m_disabled.file.c_str(), model->m_disabled.texType);
    setCapInsetsNormalRenderer(model->m_normal.capInsets);
    setCapInsetsPressedRenderer(model->m_pressed.capInsets);
    setCapInsetsDisabledRenderer(model->m_disabled.capInsets);
    setTitleText(model->getTitleText());
    setTitleFontName(model->getTitleFontName());
    setTitleFontSize(model->getTitleFontSize());
    setTitleColor(model->getTitleColor());
    setPressedActionEnabled(model->m_pressedActionEnabled);
}

} // namespace kite::ui
