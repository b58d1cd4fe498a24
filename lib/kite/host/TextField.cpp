/*
 * Every keyboard edit ends in replaceTail, which asks the delegate, rewrites the end of the text
 * and runs the editing-changed targets. The text is stored as UTF-8 bytes while positions are
 * passed in UTF-16 units, so the helpers below convert between them. s_pFocused is shared by all
 * fields and decides whether a focus change shows, keeps or hides the keyboard.
 */
#include "kite/host/TextField.h"

#include "kite/host/Keyboard.h"

#include <algorithm>

namespace kite {

namespace {

/// The field that has the keyboard focus, or null.
TextField* s_pFocused = nullptr;

/// Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
size_t sequenceLength(unsigned char lead)
{
    // Tested from the highest range down: 0xE4 fails the first test and gives 3. Continuation
    // bytes (0x80 to 0xBF) fall through to 1, so a scan moves forward on malformed text too.
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

/// UTF-16 units of the character at text[i]: four-byte sequences are pairs.
size_t unitsAt(const std::string& text, size_t i)
{
    return sequenceLength(static_cast<unsigned char>(text[i])) == 4 ? 2 : 1;
}

/// The byte offset of the first `units` units.
size_t byteOffsetOf(const std::string& text, size_t units)
{
    size_t i = 0;
    size_t counted = 0;
    while (i < text.size()) {
        const size_t next = counted + unitsAt(text, i);
        // A pair that would pass the limit is left out whole: for "a" plus a four-byte character
        // and units = 2, the count would go from 1 to 3, so the result is byte 1.
        if (next > units)
            break;
        counted = next;
        // The min keeps the offset inside the text when the last sequence is cut short.
        i = std::min(text.size(), i + sequenceLength(static_cast<unsigned char>(text[i])));
    }
    return i;
}

} // namespace

TextField::~TextField()
{
    if (s_pFocused == this)
        s_pFocused = nullptr;
}

size_t TextField::lengthOf(const std::string& text)
{
    size_t units = 0;
    for (size_t i = 0; i < text.size(); i += sequenceLength(static_cast<unsigned char>(text[i])))
        units += unitsAt(text, i);
    return units;
}

std::string TextField::prefixOf(const std::string& text, size_t units)
{
    return text.substr(0, byteOffsetOf(text, units));
}

void TextField::setText(const std::string& text)
{
    m_sText = text;
    // The marked text is the tail of m_sText; a stale one would make setMarkedText compute a wrong
    // start.
    m_sMarkedText.clear();
}

void TextField::setFont(const std::string& name, float size)
{
    m_sFontName = name;
    m_fFontSize = size;
}

void TextField::setTextColor(float r, float g, float b, float a)
{
    m_textColor[0] = r;
    m_textColor[1] = g;
    m_textColor[2] = b;
    m_textColor[3] = a;
}

void TextField::addEditingChangedTarget(const void* target, std::function<void()> handler)
{
    m_editingChangedTargets.emplace_back(target, std::move(handler));
}

void TextField::removeEditingChangedTarget(const void* target)
{
    // Drops every handler added under this target, as one target can be added more than once.
    m_editingChangedTargets.erase(std::remove_if(m_editingChangedTargets.begin(), m_editingChangedTargets.end(),
                                                 [target](const auto& entry) { return entry.first == target; }),
                                  m_editingChangedTargets.end());
}

bool TextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    if (m_pDelegate != nullptr && !m_pDelegate->textFieldShouldBeginEditing(this))
        return false;
    // The keyboard stays up while the focus moves from field to field.
    if (s_pFocused != nullptr && s_pFocused != this) {
        TextField* previous = s_pFocused;
        // The field losing the focus may refuse too; nothing has changed yet, so it keeps the
        // focus.
        if (previous->m_pDelegate != nullptr && !previous->m_pDelegate->textFieldShouldEndEditing(previous))
            return false;
        // The base-class version only clears the flag. The override would ask the delegate again
        // and hide the keyboard.
        previous->View::resignFirstResponder();
    }
    View::becomeFirstResponder();
    s_pFocused = this;
    Keyboard::sharedKeyboard().show();
    return true;
}

bool TextField::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (m_pDelegate != nullptr && !m_pDelegate->textFieldShouldEndEditing(this))
        return false;
    View::resignFirstResponder();
    if (s_pFocused == this) {
        s_pFocused = nullptr;
        Keyboard::sharedKeyboard().hide();
    }
    return true;
}

bool TextField::replaceTail(size_t location, const std::string& replacement, const std::string& marked)
{
    const size_t length = lengthOf(m_sText) - location;
    // Asked before any change, so a refusal leaves the text and the marked text as they are at
    // this point.
    if (m_pDelegate != nullptr && !m_pDelegate->textFieldShouldChangeCharacters(this, location, length, replacement))
        return false;
    m_sText = m_sText.substr(0, byteOffsetOf(m_sText, location)) + replacement;
    m_sMarkedText = marked;
    // Runs after both strings are set, so handlers see the text and its composition in step.
    editingChanged();
    return true;
}

void TextField::editingChanged()
{
    // A handler may change the targets.
    const auto targets = m_editingChangedTargets;
    for (const auto& target : targets)
        target.second();
}

bool TextField::type(const std::string& text)
{
    bool changed = false;
    for (size_t i = 0; i < text.size();) {
        const size_t n = sequenceLength(static_cast<unsigned char>(text[i]));
        // paste stands left of ||, so it still runs for the later characters once one has changed
        // the text. A refused character does not stop the rest.
        changed = paste(text.substr(i, n)) || changed;
        i += n;
    }
    return changed;
}

bool TextField::paste(const std::string& text)
{
    if (!isFirstResponder())
        return false;
    // Ending the composition first keeps its text, and the paste goes after it. The length is read
    // afterwards because handlers run in between.
    unmarkText();
    return replaceTail(lengthOf(m_sText), text, "");
}

bool TextField::deleteBackward()
{
    if (!isFirstResponder() || m_sText.empty())
        return false;
    unmarkText();
    const size_t length = lengthOf(m_sText);
    // For "a" plus a four-byte character the length is 3, and the offset of 2 units is byte 1, so
    // the whole pair is deleted.
    size_t start = byteOffsetOf(m_sText, length - 1);
    // The last character may be a pair.
    if (start == m_sText.size())
        start = byteOffsetOf(m_sText, length - 2);
    // start is in bytes, while replaceTail takes units.
    return replaceTail(lengthOf(m_sText.substr(0, start)), "", "");
}

bool TextField::setMarkedText(const std::string& text)
{
    if (!isFirstResponder())
        return false;
    // The composition sits at the end: with text "abni" and "ni" marked, the location is 4 - 2 =
    // 2, and "nih" gives "abnih". An empty text removes the composition.
    const size_t location = lengthOf(m_sText) - lengthOf(m_sMarkedText);
    return replaceTail(location, text, text);
}

void TextField::unmarkText()
{
    if (m_sMarkedText.empty())
        return;
    // m_sText already holds the composed characters, so only the mark goes. The targets are told,
    // but the delegate is not asked.
    m_sMarkedText.clear();
    editingChanged();
}

void TextField::pressReturn()
{
    // The answer is ignored; the field itself changes neither text nor focus here.
    if (isFirstResponder() && m_pDelegate != nullptr)
        m_pDelegate->textFieldShouldReturn(this);
}

} // namespace kite
