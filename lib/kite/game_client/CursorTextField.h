#pragma once
// The game's one-line text input: a system-font text field that opens the
// keyboard when tapped inside its designed size, shows a blinking bar after
// the text while it has the keyboard, refuses text past a byte limit and can
// mask its input (one "*" per byte). It is its own text-field delegate, so
// every key goes through its rules. Main thread.

#include "kite/core/label_nodes/KTTextFieldDelegate.h"
#include "kite/core/label_nodes/KTTextFieldTTF.h"

namespace kite {

class KTAction;
class KTSprite;

class CursorTextField : public KTTextFieldTTF, public KTTextFieldDelegate
{
public:
    /// createWithPlaceHolder("", fontName, fontSize).
    static CursorTextField* create(const char* fontName, float fontSize);
    /// Autoreleased; null when the label cannot be initialised. A null
    /// placeholder leaves it empty. The cursor is fontSize points high.
    static CursorTextField* createWithPlaceHolder(const char* placeHolder, const char* fontName, float fontSize);

    ~CursorTextField() override;

    /// Touches on (one by one), its own delegate, the cursor blinking.
    void onEnter() override;
    /// The blink stops, the keyboard detaches, touches off.
    void onExit() override;

    /// The input text (null counts as empty), shown at once; the limit is
    /// not applied and the cursor does not move.
    void setString(const char* text) override;
    /// The text's colour and the cursor's.
    void setColor(const ktColor3B& color) override;

    /// Also covers the designed size, so that the scene offers the field
    /// taps anywhere in its tappable rectangle (an empty field has no text
    /// to hit).
    KTRect getCascadeBoundingBox() override;

    /// Remembers where the touch began; always claims it.
    bool ktTouchBegan(KTTouch* touch, KTEvent* event) override;
    /// A tap (moved 20 points or less) inside getRect attaches the keyboard
    /// and shows the cursor; outside, detaches and hides it.
    void ktTouchEnded(KTTouch* touch, KTEvent* event) override;

    bool onTextFieldAttachWithIME(KTTextFieldTTF* sender) override;
    bool onTextFieldDetachWithIME(KTTextFieldTTF* sender) override;
    /// Appends whole key presses while the byte length stays within the
    /// maximum; "\n" hides the cursor and detaches the keyboard.
    bool onTextFieldInsertText(KTTextFieldTTF* sender, const char* text, int length) override;
    /// Erases the last length bytes.
    bool onTextFieldDeleteBackward(KTTextFieldTTF* sender, const char* deleted, int length) override;
    bool onDraw(KTTextFieldTTF* sender) override;

    /// The designed size placed round the anchor point, in the field's own
    /// space relative to the anchor: (-w * ax, -h * ay, w, h).
    KTRect getRect();
    const KTSize& getDesignedSize() const { return m_designedSize; }
    void setDesignedSize(const KTSize& size) { m_designedSize = size; }
    bool isPassword() const { return m_password; }
    /// Takes effect with the next change of the text.
    void setPassword(bool password) { m_password = password; }
    /// In bytes.
    unsigned int getMaxLength() const { return m_maxLength; }
    void setMaxLength(unsigned int length) { m_maxLength = length; }

    /// The blinking bar (a child of the field; held by it).
    KTSprite* getCursor() const { return m_cursor; }

private:
    /// A white bar 4 points wide and height points high at (0, half the
    /// content height), hidden, and its endless blink.
    void initCursor(int height);
    /// Placeholder, mask or input, straight to the label.
    void updateDisplay();
    void setCursorX(float x);

    KTPoint m_touchStart = KTPoint(-1, -1); // GL points
    KTSprite* m_cursor = nullptr;           // retained, and a child unless a script removed it
    KTAction* m_cursorAction = nullptr;     // retained
    KTPoint m_cursorPosition;
    bool m_password = false;
    unsigned int m_maxLength = 30;
    KTSize m_designedSize;
};

} // namespace kite
