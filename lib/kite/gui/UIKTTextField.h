#pragma once
// The text renderer of the text field widget: a system-font text field that
// is its own delegate. It limits input to a number of UTF-8 characters when
// asked (cutting only between whole characters), can show a mask character
// per character instead of the text, and turns the input-method callbacks
// into pending flags that the widget reports on its next update. The input
// text always holds the real text; only the label shows the mask. Main
// thread only.

#include "kite/core/label_nodes/KTTextFieldDelegate.h"
#include "kite/core/label_nodes/KTTextFieldTTF.h"

#include <string>

namespace kite::ui {

class UIKTTextField : public kite::KTTextFieldTTF, public kite::KTTextFieldDelegate
{
public:
    /// Autoreleased, empty, with the font; null when it cannot be made.
    static UIKTTextField* create(const char* placeholder, const char* fontName, float fontSize);

    /// Becomes its own delegate.
    void onEnter() override;
    /// Cut to the character limit (in password mode the mask follows).
    void insertText(const char* text, int len) override;
    void deleteBackward() override;
    /// In password mode the composition is not shown, nor copied.
    void setMarkedText(const char* text, int len) override;
    bool canCopyContentText() override { return !m_passwordEnabled && KTTextFieldTTF::canCopyContentText(); }

    bool onTextFieldAttachWithIME(kite::KTTextFieldTTF* sender) override;
    bool onTextFieldDetachWithIME(kite::KTTextFieldTTF* sender) override;
    /// Refuses insertions once the limit is reached; a lone newline passes
    /// without a pending insert.
    bool onTextFieldInsertText(kite::KTTextFieldTTF* sender, const char* text, int nLen) override;
    bool onTextFieldDeleteBackward(kite::KTTextFieldTTF* sender, const char* delText, int nLen) override;

    void setMaxLengthEnabled(bool enable) { m_maxLengthEnabled = enable; }
    bool isMaxLengthEnabled() const { return m_maxLengthEnabled; }
    void setMaxLength(int length) { m_maxLength = length; }
    int getMaxLength() const { return m_maxLength; }
    void setPasswordEnabled(bool enable) { m_passwordEnabled = enable; }
    bool isPasswordEnabled() const { return m_passwordEnabled; }
    /// Accepted only as one printable ASCII character other than the blank.
    void setPasswordStyleText(const char* styleText);
    /// Shows the mask once per character of text (up to the limit).
    void setPasswordText(const char* text);

    void setAttachWithIME(bool attach) { m_attachWithIME = attach; }
    bool getAttachWithIME() const { return m_attachWithIME; }
    void setDetachWithIME(bool detach) { m_detachWithIME = detach; }
    bool getDetachWithIME() const { return m_detachWithIME; }
    void setInsertText(bool insert) { m_insertText = insert; }
    bool getInsertText() const { return m_insertText; }
    void setDeleteBackward(bool deleteBackward) { m_deleteBackward = deleteBackward; }
    bool getDeleteBackward() const { return m_deleteBackward; }

    /// The UTF-8 characters of text.
    static int characterCount(const std::string& text);
    /// text cut after its first n whole characters.
    static std::string firstCharacters(const std::string& text, int n);

private:
    bool m_maxLengthEnabled = false;
    int m_maxLength = 0;
    bool m_passwordEnabled = false;
    std::string m_passwordStyleText = "*";
    bool m_attachWithIME = false;
    bool m_detachWithIME = false;
    bool m_insertText = false;
    bool m_deleteBackward = false;
};

} // namespace kite::ui
