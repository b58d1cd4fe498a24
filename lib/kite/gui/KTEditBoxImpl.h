#pragma once
// What an edit box asks of the platform's text input: a text field shown
// over the scene while the user edits, and the labels that show the text
// (or the placeholder) in the scene the rest of the time. The edit box owns
// its implementation.

#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/ktTypes.h"

namespace kite::extension {

class KTEditBox;

class KTEditBoxImpl
{
public:
    explicit KTEditBoxImpl(KTEditBox* pEditBox) : m_pEditBox(pEditBox) {}
    virtual ~KTEditBoxImpl() = default;
    KTEditBoxImpl(const KTEditBoxImpl&) = delete;
    KTEditBoxImpl& operator=(const KTEditBoxImpl&) = delete;

    /// size: the edit box's, design points.
    virtual bool initWithSize(const KTSize& size) = 0;
    virtual void setFont(const char* pFontName, int fontSize) = 0;
    virtual void setFontColor(const ktColor3B& color) = 0;
    virtual void setPlaceholderFont(const char* pFontName, int fontSize) = 0;
    virtual void setPlaceholderFontColor(const ktColor3B& color) = 0;
    virtual void setInputMode(int inputMode) = 0;
    virtual void setInputFlag(int inputFlag) = 0;
    /// Negative: unlimited.
    virtual void setMaxLength(int maxLength) = 0;
    virtual int getMaxLength() = 0;
    virtual void setReturnType(int returnType) = 0;
    virtual bool isEditing() = 0;
    virtual void setText(const char* pText) = 0;
    virtual const char* getText() = 0;
    virtual void setPlaceHolder(const char* pText) = 0;
    /// Shifts the view up by distance design points while editing, or back
    /// for a negative distance.
    virtual void doAnimationWhenKeyboardMove(float duration, float distance) = 0;
    virtual void openKeyboard() = 0;
    virtual void closeKeyboard() = 0;
    virtual void setPosition(const KTPoint& pos) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setContentSize(const KTSize& size) = 0;
    virtual void setAnchorPoint(const KTPoint& anchorPoint) = 0;
    virtual void visit() = 0;
    virtual void onEnter() = 0;
    /// The text field went away: the labels show the text again.
    virtual void onEndEditing() = 0;

    KTEditBox* getEditBox() { return m_pEditBox; }

protected:
    /// Not retained: the edit box owns this object.
    KTEditBox* m_pEditBox;
};

} // namespace kite::extension
