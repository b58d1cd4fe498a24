/*
 * Puts a UIKTTextField behind the Widget interface. The renderer holds the text, the limit, the
 * password mode and four flags raised by its input-method callbacks. Once a frame update polls
 * those flags, lowers each raised one and turns it into a listener call. Setters that can change
 * the text's extent store their value in the renderer first and then run
 * textfieldRendererScaleChangedWithSize, which makes either the widget follow the text or the text
 * fill the widget. Most methods use the renderer without a check, so initRenderer has to have run
 * before them.
 */
#include "kite/gui/TextField.h"

#include "kite/core/objects/KTObjectHold.h"
#include "kite/gui/ObjectFactory.h"
#include "kite/gui/UIKTTextField.h"

namespace kite::ui {

namespace {

// Returns the base type because a pointer to TextField::create has a different function type,
// which does not convert to this one.
kite::KTObject* createTextField()
{
    return TextField::create();
}

// A namespace-scope object, so its constructor receives the name and the creator during static
// initialisation, without an explicit call.
const kite::extension::ObjectFactory::TInfo s_textFieldType("TextField", &createTextField);

} // namespace

TextField* TextField::create()
{
    TextField* field = new TextField();
    return ktAutoreleasedIf(field, field->init());
}

bool TextField::init()
{
    if (!Widget::init())
        return false;
    setTouchEnabled(true);
    return true;
}

void TextField::initRenderer()
{
    // The qualified addChild goes straight to KTNode and not to an override in Widget, so the
    // renderer is a plain node child.
    m_textFieldRenderer = UIKTTextField::create("input words here", "Thonburi", 20);
    KTNode::addChild(m_textFieldRenderer, -1, -1);
}

void TextField::onEnter()
{
    if (!isReadyFor("onEnter"))
        return;
    Widget::onEnter();
    // Without the schedule the flags would be raised but not polled, and the listener would hear
    // nothing.
    scheduleUpdate();
}

void TextField::sendEvent(TextFiledEventType type)
{
    // Both halves of the listener are needed for the call; the field passes itself as the sender.
    if (m_textFieldEventListener != nullptr && m_textFieldEventSelector != nullptr)
        (m_textFieldEventListener->*m_textFieldEventSelector)(this, type);
}

void TextField::update(float)
{
    if (!isReadyFor("update"))
        return;
    // A listener may drop the last reference to this field, while the checks after its call still
    // use the renderer.
    KTObjectHold hold(this);
    UIKTTextField* r = m_textFieldRenderer;
    if (r->getAttachWithIME()) {
        // Lowered before the event is sent, here and below: if the listener raises the same flag
        // again, it survives and is reported in the next frame.
        r->setAttachWithIME(false);
        sendEvent(TEXTFIELD_EVENT_ATTACH_WITH_IME);
    }
    if (r->getDetachWithIME()) {
        r->setDetachWithIME(false);
        sendEvent(TEXTFIELD_EVENT_DETACH_WITH_IME);
    }
    if (r->getInsertText()) {
        r->setInsertText(false);
        sendEvent(TEXTFIELD_EVENT_INSERT_TEXT);
        // Runs after the listener, so text the listener changed is fitted too.
        textfieldRendererScaleChangedWithSize();
    }
    if (r->getDeleteBackward()) {
        r->setDeleteBackward(false);
        sendEvent(TEXTFIELD_EVENT_DELETE_BACKWARD);
        textfieldRendererScaleChangedWithSize();
    }
}

void TextField::setTouchSize(const KTSize& size)
{
    m_touchWidth = size.width;
    m_touchHeight = size.height;
}

bool TextField::hitTest(const KTPoint& point)
{
    if (!m_useTouchArea)
        return Widget::hitTest(point);
    // The area is laid out around the node's origin by the anchor, edges included. A 200 x 50
    // touch size with anchor (0.5, 0.5) accepts x from -100 to 100 and y from -25 to 25.
    const KTPoint n = convertToNodeSpace(point);
    const KTPoint& anchor = getAnchorPoint();
    const float x = -m_touchWidth * anchor.x;
    const float y = -m_touchHeight * anchor.y;
    return n.x >= x && n.x <= x + m_touchWidth && n.y >= y && n.y <= y + m_touchHeight;
}

bool TextField::onTouchBegan(KTTouch* touch, KTEvent* event)
{
    // The base call may reach a listener that lets go of this field, yet m_hit and the renderer
    // are read afterwards.
    KTObjectHold hold(this);
    const bool claimed = Widget::onTouchBegan(touch, event);
    // The hit decides and not the claim, so the keyboard opens even if the base returned false.
    if (m_hit)
        m_textFieldRenderer->attachWithIME();
    return claimed;
}

void TextField::didNotSelectSelf()
{
    m_textFieldRenderer->detachWithIME();
}

void TextField::attachWithIME()
{
    m_textFieldRenderer->attachWithIME();
}

// ---- Text ------------------------------------------------------------------

void TextField::setText(const std::string& text)
{
    std::string copy = text;
    // The cut counts characters, not bytes, and applies only while the limit is on: with a limit
    // of 5, "kitesurf" becomes "kites".
    if (m_textFieldRenderer->isMaxLengthEnabled() &&
        UIKTTextField::characterCount(copy) > m_textFieldRenderer->getMaxLength())
        copy = UIKTTextField::firstCharacters(copy, m_textFieldRenderer->getMaxLength());
    if (m_textFieldRenderer->isPasswordEnabled()) {
        m_textFieldRenderer->setPasswordText(copy.c_str());
        // insertText adds to what is there, so the old text has to go first; otherwise the new
        // text would follow it and the old characters would use up the limit. insertText then
        // draws the mask again. Empty text stops at the clear, since insertText ignores a zero
        // length.
        m_textFieldRenderer->setString("");
        m_textFieldRenderer->insertText(copy.c_str(), static_cast<int>(copy.size()));
    } else {
        m_textFieldRenderer->setString(copy.c_str());
    }
    textfieldRendererScaleChangedWithSize();
}

const char* TextField::getStringValue()
{
    return m_textFieldRenderer->getString();
}

void TextField::setPlaceHolder(const std::string& value)
{
    m_textFieldRenderer->setPlaceHolder(value.c_str());
    textfieldRendererScaleChangedWithSize();
}

const char* TextField::getPlaceHolder()
{
    return m_textFieldRenderer->getPlaceHolder();
}

void TextField::setFontSize(int size)
{
    m_textFieldRenderer->setFontSize(float(size));
    textfieldRendererScaleChangedWithSize();
}

int TextField::getFontSize()
{
    return static_cast<int>(m_textFieldRenderer->getFontSize());
}

void TextField::setFontName(const std::string& name)
{
    m_textFieldRenderer->setFontName(name.c_str());
    textfieldRendererScaleChangedWithSize();
}

const char* TextField::getFontName()
{
    return m_textFieldRenderer->getFontName();
}

void TextField::setMaxLengthEnabled(bool enable)
{
    // Takes effect with the next insertion or setText, which other setters call too.
    m_textFieldRenderer->setMaxLengthEnabled(enable);
}

bool TextField::isMaxLengthEnabled()
{
    return m_textFieldRenderer->isMaxLengthEnabled();
}

void TextField::setMaxLength(int length)
{
    m_textFieldRenderer->setMaxLength(length);
    // Setting the text again applies the new limit: with 4, "abcdef" becomes "abcd" if the limit
    // is on and stays whole if it is off. The argument is copied into a std::string before setText
    // touches the renderer, so the renderer's own text can be passed.
    setText(m_textFieldRenderer->getString());
}

int TextField::getMaxLength()
{
    return m_textFieldRenderer->getMaxLength();
}

void TextField::setPasswordEnabled(bool enable)
{
    m_textFieldRenderer->setPasswordEnabled(enable);
    // The mode has to be stored first, as setText reads it to choose between the mask and the
    // plain text.
    setText(m_textFieldRenderer->getString());
}

bool TextField::isPasswordEnabled()
{
    return m_textFieldRenderer->isPasswordEnabled();
}

void TextField::setPasswordStyleText(const char* styleText)
{
    m_textFieldRenderer->setPasswordStyleText(styleText);
    // Null is stored as an empty string, since a std::string cannot be assigned a null pointer.
    // The setText below redraws an existing mask with the new character.
    m_passwordStyleText = styleText != nullptr ? styleText : "";
    setText(m_textFieldRenderer->getString());
}

void TextField::setAttachWithIME(bool attach)
{
    // Writes the flag that update polls: raising it by hand produces the event at the next update,
    // and lowering it before then drops the event. The other three flag setters work alike.
    m_textFieldRenderer->setAttachWithIME(attach);
}

bool TextField::getAttachWithIME()
{
    return m_textFieldRenderer->getAttachWithIME();
}

void TextField::setDetachWithIME(bool detach)
{
    m_textFieldRenderer->setDetachWithIME(detach);
}

bool TextField::getDetachWithIME()
{
    return m_textFieldRenderer->getDetachWithIME();
}

void TextField::setInsertText(bool insertText)
{
    m_textFieldRenderer->setInsertText(insertText);
}

bool TextField::getInsertText()
{
    return m_textFieldRenderer->getInsertText();
}

void TextField::setDeleteBackward(bool deleteBackward)
{
    m_textFieldRenderer->setDeleteBackward(deleteBackward);
}

bool TextField::getDeleteBackward()
{
    return m_textFieldRenderer->getDeleteBackward();
}

void TextField::addEventListenerTextField(KTObject* target, SEL_TextFieldEvent selector)
{
    m_textFieldEventListener = target;
    m_textFieldEventSelector = selector;
}

void TextField::setTextAreaSize(const KTSize& size)
{
    // Holds until the next fit, which sets the dimensions to zero or to m_size.
    m_textFieldRenderer->setDimensions(size);
}

void TextField::setTextHorizontalAlignment(KTTextAlignment alignment)
{
    m_textFieldRenderer->setHorizontalAlignment(alignment);
}

void TextField::setTextVerticalAlignment(KTVerticalTextAlignment alignment)
{
    m_textFieldRenderer->setVerticalAlignment(alignment);
}

// ---- Size and look ---------------------------------------------------------

void TextField::textfieldRendererScaleChangedWithSize()
{
    // Here the text decides: zero dimensions lift the fixed box, the scale returns to 1 and m_size
    // takes the measured size.
    if (m_ignoreSize) {
        m_textFieldRenderer->setDimensions(KTSizeZero);
        m_textFieldRenderer->setScale(1.0f);
        m_size = m_textFieldRenderer->getContentSize();
        return;
    }
    m_textFieldRenderer->setDimensions(m_size);
    const KTSize text = m_textFieldRenderer->getContentSize();
    // Guards the divisions below, as an empty extent has no usable ratio.
    if (text.width <= 0 || text.height <= 0) {
        m_textFieldRenderer->setScale(1.0f);
        return;
    }
    // Stretches each axis on its own: a text of 100 x 20 in a widget of 200 x 30 gets the scales 2
    // and 1.5.
    m_textFieldRenderer->setScaleX(m_size.width / text.width);
    m_textFieldRenderer->setScaleY(m_size.height / text.height);
}

void TextField::onSizeChanged()
{
    Widget::onSizeChanged();
    textfieldRendererScaleChangedWithSize();
}

void TextField::setAnchorPoint(const KTPoint& anchor)
{
    // Before initialisation there may be no renderer, so only the base takes the anchor. Later
    // both get the same one, which keeps the text in line with the widget.
    if (!isInitialised())
        return Widget::setAnchorPoint(anchor);
    Widget::setAnchorPoint(anchor);
    m_textFieldRenderer->setAnchorPoint(anchor);
}

const KTSize& TextField::getContentSize() const
{
    if (!isInitialised())
        return Widget::getContentSize();
    return m_textFieldRenderer->getContentSize();
}

KTNode* TextField::getVirtualRenderer()
{
    return m_textFieldRenderer;
}

std::string TextField::getDescription() const
{
    return "TextField";
}

void TextField::updateTextureColor()
{
    applyColorToRenderer(m_textFieldRenderer);
}

void TextField::updateTextureOpacity()
{
    applyOpacityToRenderer(m_textFieldRenderer);
}

void TextField::updateTextureRGBA()
{
    applyColorAndOpacityToRenderer(m_textFieldRenderer);
}

Widget* TextField::createCloneInstance()
{
    return TextField::create();
}

void TextField::copySpecialProperties(Widget* widget)
{
    // A model of another type copies nothing.
    auto* model = dynamic_cast<TextField*>(widget);
    if (model == nullptr)
        return;
    // The uncut, unmasked text goes in first; the limit, password and style setters further down
    // each set it again, so it ends up cut and masked by the model's rules.
    setText(model->getStringValue());
    setPlaceHolder(model->getPlaceHolder());
    setFontSize(model->getFontSize());
    setFontName(model->getFontName());
    setMaxLengthEnabled(model->isMaxLengthEnabled());
    setMaxLength(model->getMaxLength());
    setPasswordEnabled(model->isPasswordEnabled());
    // A model without a style passes an empty string, which the renderer refuses, keeping its
    // current mask character.
    setPasswordStyleText(model->m_passwordStyleText.c_str());
    // The pending flags come last, so they match the model's even if a text setter above raised
    // one.
    setAttachWithIME(model->getAttachWithIME());
    setDetachWithIME(model->getDetachWithIME());
    setInsertText(model->getInsertText());
    setDeleteBackward(model->getDeleteBackward());
}

} // namespace kite::ui
