/*
 * Keeps a typed string and shows a derived text for it on the label: the input itself, its mask or
 * the placeholder. Each edit stores the input first, then calls updateDisplay, and only then reads
 * the content width to place the cursor, because that width belongs to the text on show. A tap
 * decides whether the keyboard is attached, and key presses then come in through the delegate
 * methods. initCursor has to run before the field is entered or coloured, since onEnter, onExit
 * and setColor use the cursor without a null test.
 */
#include "kite/game_client/CursorTextField.h"

#include "kite/core/actions/KTFadeIn.h"
#include "kite/core/actions/KTFadeOut.h"
#include "kite/core/actions/KTRepeatForever.h"
#include "kite/core/actions/KTSequence.h"
#include "kite/core/director/KTTouch.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/objects/KTAffineTransform.h"
#include "kite/core/objects/KTSaturate.h"
#include "kite/core/sprite_nodes/KTSprite.h"

#include <cmath>
#include <string>

namespace kite {

namespace {

constexpr float kCursorWidth = 4;       // points
constexpr float kBlinkHalfPeriod = 0.25f; // seconds of the fade out, and of the fade in
constexpr float kTapSlop = 20;          // points a tap may move and still count
constexpr const char* kReturn = "\n";

} // namespace

CursorTextField* CursorTextField::create(const char* fontName, float fontSize)
{
    return createWithPlaceHolder("", fontName, fontSize);
}

CursorTextField* CursorTextField::createWithPlaceHolder(const char* placeHolder, const char* fontName,
                                                        float fontSize)
{
    CursorTextField* field = new CursorTextField();
    if (!field->initWithString("", fontName, fontSize)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    if (placeHolder != nullptr)
        field->setPlaceHolder(placeHolder);
    // Comes last because the bar is centred on the label's content height, which exists only once
    // the label is initialised.
    field->initCursor(ktSaturate<int>(fontSize));
    return field;
}

CursorTextField::~CursorTextField()
{
    // Both pointers are still null when initWithString failed and the field was deleted before
    // initCursor ran.
    if (m_cursorAction != nullptr)
        m_cursorAction->release();
    if (m_cursor != nullptr)
        m_cursor->release();
}

void CursorTextField::initCursor(int height)
{
    // A single white pixel, given a size of 4 x height points. White lets the sprite's colour show
    // unchanged when setColor tints the bar.
    const unsigned char white[3] = {255, 255, 255};
    KTTexture2D* texture = new KTTexture2D();
    texture->initWithData(white, kKTTexture2DPixelFormat_RGB888, 1, 1, KTSize(kCursorWidth, float(height)));
    texture->autorelease();
    m_cursor = KTSprite::createWithTexture(texture);
    // A reference besides the parent's, so the bar can still be moved and stopped after a script
    // has taken it out of the field.
    m_cursor->retain();
    m_cursorPosition = KTPoint(0, getContentSize().height / 2);
    m_cursor->setPosition(m_cursorPosition);
    m_cursor->setVisible(false);
    addChild(m_cursor);

    m_cursorAction = KTRepeatForever::create(
        KTSequence::create(KTFadeOut::create(kBlinkHalfPeriod), KTFadeIn::create(kBlinkHalfPeriod), nullptr));
    // Retained because onEnter and onExit run and stop this same object each time the field comes
    // and goes.
    m_cursorAction->retain();
}

void CursorTextField::onEnter()
{
    KTTextFieldTTF::onEnter();
    setTouchMode(kKTTouchesOneByOne);
    setTouchEnabled(true);
    setDelegate(this);
    // Entering twice (a script may call onEnter) must not run the blink twice.
    m_cursor->stopAction(m_cursorAction);
    m_cursor->runAction(m_cursorAction);
}

void CursorTextField::onExit()
{
    m_cursor->stopAction(m_cursorAction);
    detachWithIME();
    KTTextFieldTTF::onExit();
    setTouchEnabled(false);
}

void CursorTextField::setString(const char* text)
{
    setInputText(text);
    updateDisplay();
}

void CursorTextField::setColor(const ktColor3B& color)
{
    KTTextFieldTTF::setColor(color);
    m_cursor->setColor(color);
}

void CursorTextField::updateDisplay()
{
    // Names KTLabelTTF::setString explicitly: the class's own setString would store the
    // placeholder or the asterisks as input and come back here without end. With the mask on,
    // "abc" shows as "***", and a two-byte UTF-8 character shows as two asterisks.
    const std::string input = getString();
    if (input.empty())
        KTLabelTTF::setString(getPlaceHolder());
    else if (m_password)
        KTLabelTTF::setString(std::string(input.size(), '*').c_str());
    else
        KTLabelTTF::setString(input.c_str());
}

void CursorTextField::setCursorX(float x)
{
    m_cursor->setPosition(x, m_cursorPosition.y);
}

KTRect CursorTextField::getRect()
{
    const KTPoint anchor = getAnchorPoint();
    // With a size of 200 x 40 and the anchor at (0.5, 0.5) this gives (-100, -20, 200, 40).
    return KTRect(-m_designedSize.width * anchor.x, -m_designedSize.height * anchor.y, m_designedSize.width,
                  m_designedSize.height);
}

KTRect CursorTextField::getCascadeBoundingBox()
{
    KTRect box = KTTextFieldTTF::getCascadeBoundingBox();
    KTRect tappable = getRect();
    if (tappable.size.width <= 0 || tappable.size.height <= 0)
        return box;
    // Moves the rectangle from anchor-relative to node space, which the world transform expects.
    // The anchor in points follows the text's size, not the designed one: for 60 x 20 text it is
    // (30, 10), so an origin of (-100, -20) becomes (-70, -10).
    tappable.origin = tappable.origin + getAnchorPointInPoints();
    tappable = KTRectApplyAffineTransform(tappable, nodeToWorldTransform());
    if (box.size.width <= 0 || box.size.height <= 0)
        return tappable;
    box.merge(tappable);
    return box;
}

bool CursorTextField::ktTouchBegan(KTTouch* touch, KTEvent*)
{
    m_touchStart = touch->getLocation();
    return true;
}

void CursorTextField::ktTouchEnded(KTTouch* touch, KTEvent*)
{
    const KTPoint end = touch->getLocation();
    // Each axis is tested alone and 20 still counts: a move of (20, 20) is a tap, one of (21, 0)
    // is not. A drag leaves the keyboard and the bar as they were.
    if (std::fabs(end.x - m_touchStart.x) > kTapSlop || std::fabs(end.y - m_touchStart.y) > kTapSlop) {
        m_touchStart = KTPoint(-1, -1);
        return;
    }
    const bool inside = getRect().containsPoint(convertTouchToNodeSpaceAR(touch));
    m_cursor->setVisible(inside);
    if (inside)
        attachWithIME();
    else
        detachWithIME();
}

bool CursorTextField::onTextFieldAttachWithIME(KTTextFieldTTF*)
{
    // Without input the bar keeps its x, because the content width is then the placeholder's.
    if (getString()[0] != '\0')
        setCursorX(getContentSize().width);
    return false;
}

bool CursorTextField::onTextFieldDetachWithIME(KTTextFieldTTF*)
{
    return false;
}

bool CursorTextField::onTextFieldInsertText(KTTextFieldTTF*, const char* text, int length)
{
    const std::string inserted(text, static_cast<size_t>(length));
    // Just an insertion that is exactly "\n" ends the input; "a\nb" is appended like other text.
    if (inserted == kReturn) {
        m_cursor->setVisible(false);
        detachWithIME();
        return false;
    }
    const std::string input = getString();
    // An insertion fits whole or is dropped whole, so a character is not cut in half: at a limit
    // of 30, 28 bytes plus a 3-byte character make 31 and nothing is added.
    if (input.size() + inserted.size() <= m_maxLength) {
        setInputText((input + inserted).c_str());
        updateDisplay();
        setCursorX(getContentSize().width);
    }
    return true;
}

bool CursorTextField::onTextFieldDeleteBackward(KTTextFieldTTF*, const char*, int length)
{
    std::string input = getString();
    if (length < 0 || input.size() < static_cast<size_t>(length))
        return false;
    input.resize(input.size() - static_cast<size_t>(length));
    setInputText(input.c_str());
    updateDisplay();
    // An emptied field shows the placeholder, whose width must not push the bar to the right.
    setCursorX(input.empty() ? 0 : getContentSize().width);
    return true;
}

bool CursorTextField::onDraw(KTTextFieldTTF*)
{
    return false;
}

} // namespace kite
