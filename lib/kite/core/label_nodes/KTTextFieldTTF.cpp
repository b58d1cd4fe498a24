/*
 * Keeps the typed text, the composition in progress and the placeholder apart from the string that
 * the base label renders. Typing and deleting build a new input text and pass it to setString,
 * which stores and counts it and then lets showText choose what the base label displays. Changes
 * to the composition go to showText directly. Attaching and detaching switch the keyboard, and a
 * delegate is asked before each step takes effect.
 */
#include "kite/core/label_nodes/KTTextFieldTTF.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTEGLViewProtocol.h"
#include "kite/core/label_nodes/KTTextFieldDelegate.h"
#include "kite/core/objects/KTUTF8.h"

#include <cstring>

namespace kite {
namespace {

/// The bullet "•" shown for each byte of a secure text.
constexpr const char* kBullet = "\xE2\x80\xA2";

// Does nothing while the director has no GL view.
void setKeyboardOpen(bool open)
{
    if (KTEGLViewProtocol* pView = KTDirector::sharedDirector()->getOpenGLView())
        pView->setIMEKeyboardState(open);
}

KTTextFieldTTF* finishFactory(KTTextFieldTTF* pRet, bool initialised, const char* placeholder)
{
    pRet = ktAutoreleasedIf(pRet, initialised);
    // A null placeholder leaves the field without one. It is set only after initialisation, where
    // the input text is still empty and the placeholder shows at once.
    if (pRet != nullptr && placeholder != nullptr)
        pRet->setPlaceHolder(placeholder);
    return pRet;
}

} // namespace

KTTextFieldTTF* KTTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder, const KTSize& dimensions,
                                                         KTTextAlignment alignment, const char* fontName,
                                                         float fontSize)
{
    KTTextFieldTTF* pRet = new KTTextFieldTTF();
    const bool ok = pRet->initWithPlaceHolder("", dimensions, alignment, fontName, fontSize);
    return finishFactory(pRet, ok, placeholder);
}

KTTextFieldTTF* KTTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder, const char* fontName,
                                                         float fontSize)
{
    KTTextFieldTTF* pRet = new KTTextFieldTTF();
    const bool ok = pRet->initWithString("", fontName, fontSize);
    return finishFactory(pRet, ok, placeholder);
}

bool KTTextFieldTTF::initWithPlaceHolder(const char* placeholder, const KTSize& dimensions,
                                         KTTextAlignment alignment, const char* fontName, float fontSize)
{
    if (placeholder != nullptr)
        m_sPlaceHolder = placeholder;
    return initWithString(m_sPlaceHolder.c_str(), fontName, fontSize, dimensions, alignment);
}

bool KTTextFieldTTF::attachWithIME()
{
    const bool ok = KTIMEDelegate::attachWithIME();
    if (ok)
        setKeyboardOpen(true);
    return ok;
}

bool KTTextFieldTTF::detachWithIME()
{
    // A refused detach leaves both the composition and the keyboard as they are.
    const bool ok = KTIMEDelegate::detachWithIME();
    if (ok) {
        // A composition the field let go of is not typed.
        setMarkedText(nullptr, 0);
        setKeyboardOpen(false);
    }
    return ok;
}

bool KTTextFieldTTF::canAttachWithIME()
{
    // The delegate answers true to stop the step, hence the negation; without a delegate the field
    // may attach.
    return m_pDelegate == nullptr || !m_pDelegate->onTextFieldAttachWithIME(this);
}

bool KTTextFieldTTF::canDetachWithIME()
{
    return m_pDelegate == nullptr || !m_pDelegate->onTextFieldDetachWithIME(this);
}

// With "ab\ncd", the delegate is offered "ab", which is then appended, and after that "\n" alone;
// "cd" is dropped. If the delegate stops "ab", the call ends there and the "\n" is not handled
// either.
void KTTextFieldTTF::insertText(const char* text, int len)
{
    if (text == nullptr || len <= 0)
        return;
    std::string inserted(text, static_cast<size_t>(len));
    const size_t newline = inserted.find('\n');
    if (newline != std::string::npos)
        inserted.resize(newline);

    if (!inserted.empty()) {
        if (m_pDelegate != nullptr &&
            m_pDelegate->onTextFieldInsertText(this, inserted.c_str(), static_cast<int>(inserted.size())))
            return;
        setString((m_sInputText + inserted).c_str());
    }
    if (newline == std::string::npos)
        return;
    if (m_pDelegate != nullptr && m_pDelegate->onTextFieldInsertText(this, "\n", 1))
        return;
    detachWithIME();
}

void KTTextFieldTTF::deleteBackward()
{
    const size_t length = m_sInputText.size();
    if (length == 0)
        return;
    // Steps back over continuation bytes to the lead byte of the last character. In "aé" (3
    // bytes), the last byte is a continuation, so n becomes 2 and stops at the lead byte, leaving
    // "a". The bound on n keeps the index inside the text even if it holds only continuation
    // bytes.
    size_t n = 1;
    while (n < length && kt_utf8_is_continuation(m_sInputText[length - n]))
        ++n;
    if (m_pDelegate != nullptr &&
        m_pDelegate->onTextFieldDeleteBackward(this, m_sInputText.c_str() + length - n, static_cast<int>(n)))
        return;
    setString(m_sInputText.substr(0, length - n).c_str());
}

void KTTextFieldTTF::setInputText(const char* text)
{
    m_sInputText = text != nullptr ? text : "";
    m_nCharCount = 0;
    // Every byte that is not a continuation starts a character, so "aé" counts 2 for its 3 bytes.
    for (char c : m_sInputText)
        m_nCharCount += kt_utf8_is_continuation(c) ? 0 : 1;
}

void KTTextFieldTTF::setString(const char* text)
{
    setInputText(text);
    showText();
}

void KTTextFieldTTF::showText()
{
    if (m_sInputText.empty() && m_sMarkedText.empty()) {
        // Qualified on purpose: the field's own setString would store the placeholder as input
        // text and call showText again.
        KTLabelTTF::setString(m_sPlaceHolder.c_str());
        return;
    }
    std::string display;
    if (m_bSecureTextEntry) {
        // A bullet takes 3 bytes in UTF-8, and there is one per byte of input, so "aé" reserves 9
        // bytes and shows three bullets.
        display.reserve(m_sInputText.size() * 3);
        for (size_t i = 0; i < m_sInputText.size(); ++i)
            display += kBullet;
    } else {
        display = m_sInputText + m_sMarkedText;
    }
    KTLabelTTF::setString(display.c_str());
}

void KTTextFieldTTF::setMarkedText(const char* text, int len)
{
    const std::string marked = text != nullptr && len > 0 && !m_bSecureTextEntry
                                   ? std::string(text, static_cast<size_t>(len))
                                   : std::string();
    // Input methods may repeat the same composition; an equal one needs no new display text.
    if (marked == m_sMarkedText)
        return;
    m_sMarkedText = marked;
    showText();
}

void KTTextFieldTTF::setPlaceHolder(const char* text)
{
    m_sPlaceHolder = text != nullptr ? text : "";
    // While something is typed or composed, the new placeholder is only stored, and showText uses
    // it once both are empty.
    if (m_sInputText.empty() && m_sMarkedText.empty())
        KTLabelTTF::setString(m_sPlaceHolder.c_str());
}

void KTTextFieldTTF::setSecureTextEntry(bool value)
{
    if (m_bSecureTextEntry == value)
        return;
    m_bSecureTextEntry = value;
    // A copy: setString replaces the text it is handed.
    const std::string text = m_sInputText;
    setString(text.c_str());
}

void KTTextFieldTTF::draw()
{
    if (m_pDelegate != nullptr && m_pDelegate->onDraw(this))
        return;
    if (!m_sInputText.empty() || !m_sMarkedText.empty()) {
        KTLabelTTF::draw();
        return;
    }
    // Kept by value, so that the setColor below cannot change it before it is restored. The
    // placeholder colour applies only during this draw, and the label's own colour is back
    // afterwards.
    const ktColor3B colour = getColor();
    setColor(m_ColorSpaceHolder);
    KTLabelTTF::draw();
    setColor(colour);
}

} // namespace kite
