#pragma once
// The edit box's implementation over the platform text field: two labels in
// the scene (children of the edit box) show the text, or the placeholder,
// while the field is hidden; the field goes over the box's place on screen
// while the user edits. Main thread only.

#include "kite/gui/KTEditBoxImpl.h"

#include <memory>
#include <string>

namespace kite {
class KTLabelTTF;
} // namespace kite

namespace kite::extension {

class EditBoxImplIOS;

/// The platform's implementation for a new edit box.
std::unique_ptr<KTEditBoxImpl> createSystemEditBox(KTEditBox* pEditBox);

class KTEditBoxImplIOS : public KTEditBoxImpl
{
public:
    explicit KTEditBoxImplIOS(KTEditBox* pEditText);
    ~KTEditBoxImplIOS() override;

    bool initWithSize(const KTSize& size) override;
    void setFont(const char* pFontName, int fontSize) override;
    void setFontColor(const ktColor3B& color) override;
    /// The placeholder label keeps the font it was made with.
    void setPlaceholderFont(const char* pFontName, int fontSize) override;
    void setPlaceholderFontColor(const ktColor3B& color) override;
    void setInputMode(int inputMode) override;
    void setInputFlag(int inputFlag) override;
    void setMaxLength(int maxLength) override { m_nMaxTextLength = maxLength; }
    int getMaxLength() override { return m_nMaxTextLength; }
    void setReturnType(int returnType) override;
    bool isEditing() override;
    void setText(const char* pText) override;
    const char* getText() override;
    void setPlaceHolder(const char* pText) override;
    void doAnimationWhenKeyboardMove(float duration, float distance) override;
    void openKeyboard() override;
    void closeKeyboard() override;
    void setPosition(const KTPoint& pos) override;
    void setVisible(bool) override {}
    void setContentSize(const KTSize& size) override;
    void setAnchorPoint(const KTPoint& anchorPoint) override;
    void visit() override {}
    void onEnter() override;
    void onEndEditing() override;

    /// The platform's text field draws nothing in the player's window: while
    /// it edits, the box's labels show what it holds, the composition of an
    /// input method included.
    void showFieldText();

    EditBoxImplIOS* getSystemControl() { return m_systemControl.get(); }
    KTLabelTTF* getTextLabel() { return m_pLabel; }
    KTLabelTTF* getPlaceholderLabel() { return m_pLabelPlaceHolder; }

private:
    void initInactiveLabels(const KTSize& size);
    /// Puts the field's top-left corner over the box's on screen.
    void adjustTextFieldPosition();
    /// The text label shows the text (bullets in secure entry), clipped 5
    /// points before the box's right edge.
    void setInactiveText(const char* pText);
    /// Shows the text label when there is text, the placeholder otherwise.
    void showInactiveLabels(bool hasText);

    /// Children of the edit box: not retained.
    KTLabelTTF* m_pLabel = nullptr;
    KTLabelTTF* m_pLabelPlaceHolder = nullptr;
    KTSize m_tContentSize;
    KTPoint m_obPosition;
    KTPoint m_obAnchorPoint = KTPoint(0.5f, 0.5f);
    std::unique_ptr<EditBoxImplIOS> m_systemControl;
    int m_nMaxTextLength = -1;
    std::string m_sText;
};

} // namespace kite::extension
