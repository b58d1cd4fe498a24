/*
 * Puts a control button in front of a platform text input and keeps the two in step. Setters store
 * what must be remembered here and forward the rest to the implementation, which exists only after
 * a successful initialisation, so forwarding calls test for it first. Geometry and scene overrides
 * run the button's version first and then tell the implementation. Keyboard notifications become
 * either a shift of the view or script events, depending on the auto screen-up setting.
 */
#include "kite/gui/KTEditBox.h"

#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/objects/KTAffineTransform.h"
#include "kite/core/sprite_nodes/KTSpriteFrame.h"
#include "kite/gui/KTEditBoxImpl.h"
#include "kite/gui/KTEditBoxImplIOS.h"
#include "kite/gui/KTScale9Sprite.h"

namespace kite::extension {

namespace {

/// The box counts as this much lower when the keyboard's overlap is measured.
constexpr float kKeyboardMargin = 4;
/// The invisible default background: a transparent 10 x 10 image.
constexpr unsigned int kDefaultBackgroundSide = 10;

// A failed texture is released at once, because it has not yet been handed to the autorelease
// pool. Zero opacity is set on the sprite as well as in the pixels.
KTScale9Sprite* invisibleBackground()
{
    const unsigned char pixels[kDefaultBackgroundSide * kDefaultBackgroundSide * 4] = {};
    auto* texture = new KTTexture2D();
    const KTSize side(kDefaultBackgroundSide, kDefaultBackgroundSide);
    if (!texture->initWithData(pixels, kKTTexture2DPixelFormat_RGBA8888, kDefaultBackgroundSide,
                               kDefaultBackgroundSide, side)) {
        texture->release();
        return nullptr;
    }
    texture->autorelease();
    KTScale9Sprite* sprite =
        KTScale9Sprite::createWithSpriteFrame(KTSpriteFrame::createWithTexture(texture, KTRect(0, 0, 10, 10)));
    if (sprite != nullptr)
        sprite->setOpacity(0);
    return sprite;
}

} // namespace

// The box is initialised with its normal background before the optional states are added. Until
// autorelease, this function holds the only reference from new, so a failure releases the box
// here.
KTEditBox* KTEditBox::create(const KTSize& size, KTScale9Sprite* pNormal9SpriteBg,
                             KTScale9Sprite* pPressed9SpriteBg, KTScale9Sprite* pDisabled9SpriteBg)
{
    auto* box = new KTEditBox();
    KTScale9Sprite* normal = pNormal9SpriteBg != nullptr ? pNormal9SpriteBg : invisibleBackground();
    if (normal == nullptr || !box->initWithSizeAndBackgroundSprite(size, normal)) {
        box->release();
        return nullptr;
    }
    if (pPressed9SpriteBg != nullptr)
        box->setBackgroundSpriteForState(pPressed9SpriteBg, KTControlStateHighlighted);
    if (pDisabled9SpriteBg != nullptr)
        box->setBackgroundSpriteForState(pDisabled9SpriteBg, KTControlStateDisabled);
    box->autorelease();
    return box;
}

KTEditBox::KTEditBox() = default;

KTEditBox::~KTEditBox()
{
    // The implementation keeps a plain pointer back to this box, so it goes first, while the box's
    // own members are still alive.
    m_pEditBoxImpl.reset();
    unregisterScriptEditBoxHandler();
}

// The button part must be ready before the implementation, because the iOS one adds its labels to
// this box as children. Position is set last, so that the override below also reaches the new
// implementation. On failure the pointer is cleared and the forwarding methods do nothing.
bool KTEditBox::initWithSizeAndBackgroundSprite(const KTSize& size, KTScale9Sprite* pNormal9SpriteBg)
{
    if (!initWithBackground(pNormal9SpriteBg))
        return false;
    m_pEditBoxImpl = createSystemEditBox(this);
    if (m_pEditBoxImpl == nullptr || !m_pEditBoxImpl->initWithSize(size)) {
        m_pEditBoxImpl.reset();
        return false;
    }
    setZoomOnTouchDown(false);
    setPreferredSize(size);
    setPosition(KTPoint(0, 0));
    addTargetWithActionForControlEvent(this, kt_cctrl_selector(KTEditBox::touchDownAction),
                                       KTControlEventTouchUpInside);
    return true;
}

void KTEditBox::touchDownAction(KTObject*, KTControlEvent)
{
    if (m_pEditBoxImpl != nullptr)
        m_pEditBoxImpl->openKeyboard();
}

void KTEditBox::setText(const char* pText)
{
    if (pText == nullptr)
        return;
    if (m_pEditBoxImpl != nullptr)
        m_pEditBoxImpl->setText(pText);
}

const char* KTEditBox::getText()
{
    if (m_pEditBoxImpl == nullptr)
        return "";
    // The pointer belongs to the implementation. The iOS one returns a buffer that its next
    // getText overwrites, so a caller that keeps the text must copy it.
    const char* text = m_pEditBoxImpl->getText();
    return text != nullptr ? text : "";
}

void KTEditBox::setPlaceHolder(const char* pText)
{
    if (pText == nullptr)
        return;
    m_strPlaceHolder = pText;
    if (m_pEditBoxImpl != nullptr)
        m_pEditBoxImpl->setPlaceHolder(pText);
}

// The size is stored before the name is checked, so setFont(null, 20) followed by setFontName
// applies the new name at size 20.
void KTEditBox::setFont(const char* pFontName, int fontSize)
{
    m_nFontSize = fontSize;
    if (pFontName == nullptr)
        return;
    m_strFontName = pFontName;
    if (m_pEditBoxImpl != nullptr)
        m_pEditBoxImpl->setFont(pFontName, fontSize);
}

// A size of -1 means none has been set, and the name then waits here for setFontSize. Null is
// stored as an empty name, which is still forwarded when a size is known.
void KTEditBox::setFontName(const char* pFontName)
{
    m_strFontName = pFontName != nullptr ? pFontName : "";
    if (m_pEditBoxImpl != nullptr && m_nFontSize != -1)
        m_pEditBoxImpl->setFont(m_strFontName.c_str(), m_nFontSize);
}

void KTEditBox::setFontSize(int fontSize)
{
    m_nFontSize = fontSize;
    if (m_pEditBoxImpl != nullptr && !m_strFontName.empty())
        m_pEditBoxImpl->setFont(m_strFontName.c_str(), fontSize);
}

void KTEditBox::setFontColor(const ktColor3B& color)
{
    if (m_pEditBoxImpl != nullptr)
        m_pEditBoxImpl->setFontColor(color);
}

// Follows the same store-then-forward steps as setFont, with a separate name and size. The iOS
// implementation ignores the forwarded call.
void KTEditBox::setPlaceholderFont(const char* pFontName, int fontSize)
{
    m_nPlaceholderFontSize = fontSize;
    if (pFontName == nullptr)
        return;
    m_strPlaceholderFontName = pFontName;
    if (m_pEditBoxImpl != nullptr)
        m_pEditBoxImpl->setPlaceholderFont(pFontName, fontSize);
}

void KTEditBox::setPlaceholderFontName(const char* pFontName)
{
    m_strPlaceholderFontName = pFontName != nullptr ? pFontName : "";
    if (m_pEditBoxImpl != nullptr && m_nPlaceholderFontSize != -1)
        m_pEditBoxImpl->setPlaceholderFont(m_strPlaceholderFontName.c_str(), m_nPlaceholderFontSize);
}

void KTEditBox::setPlaceholderFontSize(int fontSize)
{
    m_nPlaceholderFontSize = fontSize;
    if (m_pEditBoxImpl != nullptr && !m_strPlaceholderFontName.empty())
        m_pEditBoxImpl->setPlaceholderFont(m_strPlaceholderFontName.c_str(), fontSize);
}

void KTEditBox::setPlaceholderFontColor(const ktColor3B& color)
{
    if (m_pEditBoxImpl != nullptr)
        m_pEditBoxImpl->setPlaceholderFontColor(color);
}

void KTEditBox::setInputMode(int inputMode)
{
    if (m_pEditBoxImpl != nullptr)
        m_pEditBoxImpl->setInputMode(inputMode);
}

void KTEditBox::setInputFlag(int inputFlag)
{
    if (m_pEditBoxImpl != nullptr)
        m_pEditBoxImpl->setInputFlag(inputFlag);
}

// The copy kept here lets getMaxLength answer without asking the implementation.
void KTEditBox::setMaxLength(int maxLength)
{
    m_nMaxLength = maxLength;
    if (m_pEditBoxImpl != nullptr)
        m_pEditBoxImpl->setMaxLength(maxLength);
}

void KTEditBox::setReturnType(int returnType)
{
    m_eKeyboardReturnType = returnType;
    if (m_pEditBoxImpl != nullptr)
        m_pEditBoxImpl->setReturnType(returnType);
}

void KTEditBox::openKeyboard()
{
    if (m_pEditBoxImpl != nullptr)
        m_pEditBoxImpl->openKeyboard();
}

void KTEditBox::closeKeyboard()
{
    if (m_pEditBoxImpl != nullptr)
        m_pEditBoxImpl->closeKeyboard();
}

void KTEditBox::registerScriptEditBoxHandler(int handler)
{
    unregisterScriptEditBoxHandler();
    m_nScriptEditBoxHandler = handler;
}

// Handler 0 means none. Clearing the number after removal makes a second call harmless, which
// matters because both registering and the destructor come through here.
void KTEditBox::unregisterScriptEditBoxHandler()
{
    if (m_nScriptEditBoxHandler == 0)
        return;
    if (KTScriptEngineProtocol* engine = KTScriptEngineManager::sharedManager()->getScriptEngine())
        engine->removeScriptHandler(m_nScriptEditBoxHandler);
    m_nScriptEditBoxHandler = 0;
}

// Without a handler the event is dropped, unless evenWithoutHandler is set; then the engine
// receives handler 0 together with the event name and this box. The keyboard events are sent that
// way.
void KTEditBox::sendScriptEvent(const char* eventName, bool evenWithoutHandler)
{
    if (m_nScriptEditBoxHandler == 0 && !evenWithoutHandler)
        return;
    // The handler may release the box while the platform's text field is
    // still in the middle of its call: the box outlives the frame.
    retain();
    autorelease();
    const KTScriptCallKind kind("an edit box handler");
    if (KTScriptEngineProtocol* engine = KTScriptEngineManager::sharedManager()->getScriptEngine())
        engine->executeEvent(m_nScriptEditBoxHandler, eventName, this, "KTObject");
}

// The button moves first because the iOS implementation ignores the value for placement and reads
// this box's world transform instead. In the other order the field would land at the old place.
// The same holds for the anchor point.
void KTEditBox::setPosition(const KTPoint& pos)
{
    KTControlButton::setPosition(pos);
    if (m_pEditBoxImpl != nullptr)
        m_pEditBoxImpl->setPosition(pos);
}

void KTEditBox::setVisible(bool visible)
{
    KTControlButton::setVisible(visible);
    if (m_pEditBoxImpl != nullptr)
        m_pEditBoxImpl->setVisible(visible);
}

void KTEditBox::setContentSize(const KTSize& size)
{
    KTControlButton::setContentSize(size);
    if (m_pEditBoxImpl != nullptr)
        m_pEditBoxImpl->setContentSize(size);
}

void KTEditBox::setAnchorPoint(const KTPoint& anchorPoint)
{
    KTControlButton::setAnchorPoint(anchorPoint);
    if (m_pEditBoxImpl != nullptr)
        m_pEditBoxImpl->setAnchorPoint(anchorPoint);
}

void KTEditBox::visit()
{
    KTControlButton::visit();
    if (m_pEditBoxImpl != nullptr)
        m_pEditBoxImpl->visit();
}

// The implementation is told after the button has entered, so the iOS one can place its field
// again from the current world transform.
void KTEditBox::onEnter()
{
    KTControlButton::onEnter();
    if (m_pEditBoxImpl != nullptr)
        m_pEditBoxImpl->onEnter();
}

// The implementation has no exit call of its own, so closing the keyboard is how it learns that
// the box left the scene.
void KTEditBox::onExit()
{
    KTControlButton::onExit();
    if (m_pEditBoxImpl != nullptr)
        m_pEditBoxImpl->closeKeyboard();
}

// Works in world coordinates, with y growing upwards. For a keyboard reaching up to 200 and a box
// whose bottom is at 100, the margin lowers the bottom to 96 and the height becomes 104. A box
// clear of the keyboard, even with the margin, does nothing.
void KTEditBox::keyboardWillShow(KTIMEKeyboardNotificationInfo& info)
{
    const KTSize size = getContentSize();
    KTRect rect = KTRectApplyAffineTransform(KTRect(0, 0, size.width, size.height), nodeToWorldTransform());
    rect.origin.y -= kKeyboardMargin;
    if (!rect.intersectsRect(info.end))
        return;
    m_fAdjustHeight = info.end.getMaxY() - rect.getMinY();
    if (m_pEditBoxImpl == nullptr)
        return;
    // More than one box may hear the same notification. The editing test keeps the others quiet
    // for the script, and the iOS implementation makes the same test before it shifts up.
    if (m_bAutoScreenUp)
        m_pEditBoxImpl->doAnimationWhenKeyboardMove(info.duration, m_fAdjustHeight);
    else if (m_pEditBoxImpl->isEditing())
        sendScriptEvent("keyboardshow", true);
}

void KTEditBox::keyboardDidShow(KTIMEKeyboardNotificationInfo&) {}

// The negated height from the last overlap undoes the shift: after 104 up, -104 is sent.
void KTEditBox::keyboardWillHide(KTIMEKeyboardNotificationInfo& info)
{
    if (m_pEditBoxImpl == nullptr)
        return;
    if (m_bAutoScreenUp)
        m_pEditBoxImpl->doAnimationWhenKeyboardMove(info.duration, -m_fAdjustHeight);
    else
        sendScriptEvent("keyboardhide", true);
}

void KTEditBox::keyboardDidHide(KTIMEKeyboardNotificationInfo&) {}

} // namespace kite::extension
