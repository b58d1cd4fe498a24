#pragma once
// A system-font label that takes typed text: while attached to the
// input-method dispatcher it appends inserted text, deletes whole UTF-8
// characters backwards and detaches at "\n" (closing the keyboard). While its
// text is empty it shows a placeholder in the placeholder colour; with secure
// entry it shows one bullet per byte. An optional delegate may veto each step.

#include "kite/core/label_nodes/KTIMEDelegate.h"
#include "kite/core/label_nodes/KTLabelTTF.h"

#include <string>

namespace kite {

class KTTextFieldDelegate;

class KTTextFieldTTF : public KTLabelTTF, public KTIMEDelegate
{
public:
    // Factories: autoreleased, null when the label cannot be initialised.
    static KTTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const KTSize& dimensions,
                                                    KTTextAlignment alignment, const char* fontName, float fontSize);
    /// Aligned left, no box.
    static KTTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize);

    KTTextFieldTTF() = default;

    /// A non-null placeholder replaces the stored one; the label starts
    /// with it as the input text (the factories pass "" and set the
    /// placeholder afterwards).
    bool initWithPlaceHolder(const char* placeholder, const KTSize& dimensions, KTTextAlignment alignment,
                             const char* fontName, float fontSize);

    /// The input text; the label shows the placeholder when it is empty.
    void setString(const char* text) override;
    /// The input text, never the placeholder or the bullets.
    const char* getString() override { return m_sInputText.c_str(); }

    /// On success the GL view opens (or closes) the keyboard.
    bool attachWithIME() override;
    bool detachWithIME() override;

    /// Not retained.
    virtual KTTextFieldDelegate* getDelegate() { return m_pDelegate; }
    virtual void setDelegate(KTTextFieldDelegate* pDelegate) { m_pDelegate = pDelegate; }
    /// UTF-8 characters of the input text.
    virtual int getCharCount() { return m_nCharCount; }
    virtual const ktColor3B& getColorSpaceHolder() { return m_ColorSpaceHolder; }
    virtual void setColorSpaceHolder(const ktColor3B& color) { m_ColorSpaceHolder = color; }
    /// Null counts as empty; shown at once when the input text is empty.
    virtual void setPlaceHolder(const char* text);
    virtual const char* getPlaceHolder() { return m_sPlaceHolder.c_str(); }
    virtual void setSecureTextEntry(bool value);
    virtual bool isSecureTextEntry() { return m_bSecureTextEntry; }

    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    /// Appends the text up to its first "\n"; a "\n" then detaches the field.
    void insertText(const char* text, int len) override;
    /// Deletes the last UTF-8 character.
    void deleteBackward() override;
    const char* getContentText() override { return m_sInputText.c_str(); }
    /// Shown after the input text while an input method composes; a secure
    /// field shows none of it.
    void setMarkedText(const char* text, int len) override;
    /// The composition in progress, empty when none.
    const std::string& getMarkedText() const { return m_sMarkedText; }
    /// Not with secure entry.
    bool canCopyContentText() override { return !m_bSecureTextEntry; }

    /// The delegate may draw instead; an empty field draws the placeholder
    /// in the placeholder colour.
    void draw() override;

protected:
    /// Stores the input text (null counts as empty) without showing it, for
    /// subclasses that draw their own display text.
    void setInputText(const char* text);

private:
    /// Shows the input text (bullets with secure entry) with the
    /// composition after it, or the placeholder when both are empty.
    void showText();

    KTTextFieldDelegate* m_pDelegate = nullptr;
    int m_nCharCount = 0;
    std::string m_sInputText;
    std::string m_sMarkedText;
    std::string m_sPlaceHolder;
    ktColor3B m_ColorSpaceHolder = {127, 127, 127};
    bool m_bSecureTextEntry = false;
};

} // namespace kite
