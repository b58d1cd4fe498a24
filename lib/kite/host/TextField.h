#pragma once
// Stands in for UITextField as far as the edit boxes use it: a single-line
// field with a frame, text, placeholder, font, text colour, secure entry,
// keyboard, return-key, correction and capitalisation settings, marked text
// (an input-method composition in progress) and the keyboard focus. Edits
// ask the delegate first and then tell the editing-changed targets; taking
// the focus shows the keyboard and giving it up hides it. Tests type, paste,
// compose and press return through the same calls the platform's keyboard
// makes. Lengths and ranges count UTF-16 units, as the platform's strings
// do. Main thread only.

#include "kite/host/View.h"

#include <functional>
#include <string>
#include <vector>

namespace kite {

class TextField;

/// The field's delegate (UITextFieldDelegate); every answer defaults to yes.
class TextFieldDelegate
{
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField*) { return true; }
    virtual bool textFieldShouldEndEditing(TextField*) { return true; }
    /// Replacing `length` units at `location` by `replacement` (UTF-8).
    virtual bool textFieldShouldChangeCharacters(TextField*, size_t /*location*/, size_t /*length*/,
                                                 const std::string& /*replacement*/)
    {
        return true;
    }
    virtual bool textFieldShouldReturn(TextField*) { return true; }
};

class TextField : public View
{
public:
    // Platform values of the settings.
    enum KeyboardType { kKeyboardDefault = 0, kKeyboardURL = 3, kKeyboardNumberPad = 4, kKeyboardPhonePad = 5,
                        kKeyboardEmailAddress = 7, kKeyboardDecimalPad = 8 };
    enum ReturnKeyType { kReturnDefault = 0, kReturnGo = 1, kReturnSearch = 6, kReturnSend = 7, kReturnDone = 9 };
    enum AutocorrectionType { kAutocorrectionDefault = 0, kAutocorrectionNo = 1, kAutocorrectionYes = 2 };
    enum AutocapitalizationType { kCapitalizeNone = 0, kCapitalizeWords = 1, kCapitalizeSentences = 2,
                                  kCapitalizeAllCharacters = 3 };

    explicit TextField(const Rect& frame) : View(frame) {}
    ~TextField() override;

    const char* getClassName() const override { return "UITextField"; }

    /// UTF-8; includes the marked text while a composition is in progress.
    const std::string& getText() const { return m_sText; }
    /// Replaces the text and ends any composition; asks and tells no one.
    void setText(const std::string& text);
    const std::string& getPlaceholder() const { return m_sPlaceholder; }
    void setPlaceholder(const std::string& text) { m_sPlaceholder = text; }
    const std::string& getFontName() const { return m_sFontName; }
    float getFontSize() const { return m_fFontSize; }
    void setFont(const std::string& name, float size);
    /// Channels 0..1.
    void setTextColor(float r, float g, float b, float a);
    const float* getTextColor() const { return m_textColor; }
    bool isHidden() const { return m_bHidden; }
    void setHidden(bool hidden) { m_bHidden = hidden; }
    bool isSecureTextEntry() const { return m_bSecureTextEntry; }
    void setSecureTextEntry(bool secure) { m_bSecureTextEntry = secure; }
    int getKeyboardType() const { return m_nKeyboardType; }
    void setKeyboardType(int type) { m_nKeyboardType = type; }
    int getReturnKeyType() const { return m_nReturnKeyType; }
    void setReturnKeyType(int type) { m_nReturnKeyType = type; }
    int getAutocorrectionType() const { return m_nAutocorrectionType; }
    void setAutocorrectionType(int type) { m_nAutocorrectionType = type; }
    int getAutocapitalizationType() const { return m_nAutocapitalizationType; }
    void setAutocapitalizationType(int type) { m_nAutocapitalizationType = type; }

    /// Not owned.
    void setDelegate(TextFieldDelegate* pDelegate) { m_pDelegate = pDelegate; }
    TextFieldDelegate* getDelegate() const { return m_pDelegate; }
    /// handler runs after every edit of the text (the editing-changed event).
    void addEditingChangedTarget(const void* target, std::function<void()> handler);
    void removeEditingChangedTarget(const void* target);

    /// The composition in progress (UTF-8), empty when none.
    const std::string& getMarkedText() const { return m_sMarkedText; }
    bool hasMarkedText() const { return !m_sMarkedText.empty(); }

    /// A shown field whose delegate agrees takes the focus; the keyboard shows.
    bool canBecomeFirstResponder() override { return !m_bHidden; }
    bool becomeFirstResponder() override;
    /// The delegate may refuse; otherwise the keyboard hides.
    bool resignFirstResponder() override;

    // What the keyboard does; each needs the focus and returns whether the
    // text changed.
    /// One call per character, as typing does.
    bool type(const std::string& text);
    /// The whole text in one edit.
    bool paste(const std::string& text);
    bool deleteBackward();
    /// Replaces the composition by `text` (shown in the text as marked).
    bool setMarkedText(const std::string& text);
    /// Ends the composition, keeping its text.
    void unmarkText();
    /// The return key: asks the delegate.
    void pressReturn();

    /// UTF-16 units of UTF-8 text.
    static size_t lengthOf(const std::string& text);
    /// The first `units` UTF-16 units of UTF-8 text (a surrogate pair is not split).
    static std::string prefixOf(const std::string& text, size_t units);

private:
    /// Replaces the units from `location` to the end (the caret is always at
    /// the end) when the delegate agrees; `marked` is the composition after.
    bool replaceTail(size_t location, const std::string& replacement, const std::string& marked);
    void editingChanged();

    std::string m_sText;
    std::string m_sPlaceholder;
    std::string m_sMarkedText;
    std::string m_sFontName;
    float m_fFontSize = 0;
    float m_textColor[4] = {0, 0, 0, 1};
    bool m_bHidden = false;
    bool m_bSecureTextEntry = false;
    int m_nKeyboardType = kKeyboardDefault;
    int m_nReturnKeyType = kReturnDefault;
    int m_nAutocorrectionType = kAutocorrectionDefault;
    int m_nAutocapitalizationType = kCapitalizeSentences;
    TextFieldDelegate* m_pDelegate = nullptr;
    std::vector<std::pair<const void*, std::function<void()>>> m_editingChangedTargets;
};

} // namespace kite
