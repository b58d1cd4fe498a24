/*
 * Adds a character limit and a mask to the engine's text field. The object is its own delegate:
 * the callbacks raise flags for TextField to poll, and only an insertion at the limit is refused.
 * In password mode the base keeps the real text while the drawn label is overwritten with the mask
 * after each edit.
 */
#include "kite/gui/UIKTTextField.h"

#include "kite/core/objects/KTUTF8.h"

namespace kite::ui {

int UIKTTextField::characterCount(const std::string& text)
{
    int count = 0;
    // Counts the bytes that start a character: "aé" has three bytes in UTF-8 and gives 2.
    for (char c : text)
        count += kt_utf8_is_continuation(c) ? 0 : 1;
    return count;
}

std::string UIKTTextField::firstCharacters(const std::string& text, int n)
{
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Cuts where character n begins, so no character is split: "aéb" with n = 2 stops at byte
        // 3 and gives "aé". Shorter text comes back whole.
        if (!kt_utf8_is_continuation(text[i]) && seen++ == n)
            return text.substr(0, i);
    }
    return text;
}

UIKTTextField* UIKTTextField::create(const char* placeholder, const char* fontName, float fontSize)
{
    auto* field = new UIKTTextField();
    if (!field->initWithString("", fontName, fontSize)) {
        field->release();
        return nullptr;
    }
    field->autorelease();
    if (placeholder != nullptr)
        field->setPlaceHolder(placeholder);
    return field;
}

void UIKTTextField::onEnter()
{
    KTTextFieldTTF::onEnter();
    setDelegate(this);
}

bool UIKTTextField::onTextFieldAttachWithIME(KTTextFieldTTF*)
{
    m_attachWithIME = true;
    return false;
}

bool UIKTTextField::onTextFieldDetachWithIME(KTTextFieldTTF*)
{
    m_detachWithIME = true;
    return false;
}

bool UIKTTextField::onTextFieldInsertText(KTTextFieldTTF*, const char* text, int nLen)
{
    // A lone newline passes without a flag, even at the limit.
    if (nLen == 1 && text[0] == '\n')
        return false;
    m_insertText = true;
    return m_maxLengthEnabled && getCharCount() >= m_maxLength;
}

bool UIKTTextField::onTextFieldDeleteBackward(KTTextFieldTTF*, const char*, int)
{
    m_deleteBackward = true;
    return false;
}

void UIKTTextField::insertText(const char* text, int len)
{
    if (text == nullptr || len <= 0)
        return;
    std::string inserted(text, static_cast<size_t>(len));
    if (inserted != "\n" && m_maxLengthEnabled) {
        const int current = characterCount(getString());
        if (current >= m_maxLength) {
            if (m_passwordEnabled)
                setPasswordText(getString());
            return;
        }
        // Only the part that fits goes in: with a limit of 5 and "abc" present, "defg" is cut to
        // "de".
        if (current + characterCount(inserted) > m_maxLength)
            inserted = firstCharacters(inserted, m_maxLength - current);
    }
    KTTextFieldTTF::insertText(inserted.c_str(), static_cast<int>(inserted.size()));
    // The base call may have put the real text on the label, so the mask is drawn again.
    if (m_passwordEnabled && getCharCount() > 0)
        setPasswordText(getString());
}

void UIKTTextField::deleteBackward()
{
    KTTextFieldTTF::deleteBackward();
    // An emptied field is left alone, as an empty mask would blank the placeholder.
    if (getCharCount() > 0 && m_passwordEnabled)
        setPasswordText(getString());
}

void UIKTTextField::setMarkedText(const char* text, int len)
{
    // Text still being composed is withheld in password mode, or it would show unmasked.
    KTTextFieldTTF::setMarkedText(m_passwordEnabled ? nullptr : text, m_passwordEnabled ? 0 : len);
}

void UIKTTextField::setPasswordStyleText(const char* styleText)
{
    // Accepts exactly one byte, from 33 to 126; a space or a multi-byte character leaves the old
    // mask in place.
    if (styleText == nullptr || styleText[0] == '\0' || styleText[1] != '\0')
        return;
    const unsigned char c = static_cast<unsigned char>(styleText[0]);
    if (c < 33 || c > 126)
        return;
    m_passwordStyleText = styleText;
}

void UIKTTextField::setPasswordText(const char* text)
{
    int n = characterCount(text != nullptr ? text : "");
    if (m_maxLengthEnabled && n > m_maxLength)
        n = m_maxLength;
    std::string mask;
    for (int i = 0; i < n; ++i)
        mask += m_passwordStyleText;
    // Calls the label's setString directly, so only the drawing changes and the real text stays.
    // With a limit of 4, "secret" shows four mask characters.
    KTLabelTTF::setString(mask.c_str());
}

} // namespace kite::ui
