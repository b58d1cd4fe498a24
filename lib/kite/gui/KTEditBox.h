#pragma once
// A single-line text input for scripts: a control button with a nine-slice
// background per state whose touch up inside opens the platform's text
// field and keyboard over the scene. While the user edits it reports to one
// script handler ("began", "changed", the return event, "ended"); the rest
// of the time labels show the text, or the placeholder. As an input-method
// delegate it hears the keyboard and can shift the whole view up so the
// keyboard leaves it uncovered. Main thread only.

#include "kite/core/label_nodes/KTIMEDelegate.h"
#include "kite/gui/KTControlButton.h"

#include <memory>
#include <string>

namespace kite::extension {

class KTEditBoxImpl;
class KTScale9Sprite;

/// The return key (its event: "return", "returnDone", "returnSend",
/// "returnSearch", "returnGo").
enum KeyboardReturnType
{
    kKeyboardReturnTypeDefault = 0,
    kKeyboardReturnTypeDone = 1,
    kKeyboardReturnTypeSend = 2,
    kKeyboardReturnTypeSearch = 3,
    kKeyboardReturnTypeGo = 4,
};

/// Which keyboard the field shows; it always edits one line.
enum EditBoxInputMode
{
    kEditBoxInputModeAny = 0,
    kEditBoxInputModeEmailAddr = 1,
    kEditBoxInputModeNumeric = 2,
    kEditBoxInputModePhoneNumber = 3,
    kEditBoxInputModeUrl = 4,
    kEditBoxInputModeDecimal = 5,
    kEditBoxInputModeSingleLine = 6,
};

/// Text handling; flags do not undo one another.
enum EditBoxInputFlag
{
    kEditBoxInputFlagPassword = 0,
    kEditBoxInputFlagSensitive = 1,
    kEditBoxInputFlagInitialCapsWord = 2,
    kEditBoxInputFlagInitialCapsSentence = 3,
    kEditBoxInputFlagInitialCapsAllCharacters = 4,
};

class KTEditBox : public KTControlButton, public KTIMEDelegate
{
public:
    /// Without a normal background an invisible one is made; the pressed
    /// and disabled backgrounds (optional) serve the highlighted and
    /// disabled states. Null when the initialiser fails.
    static KTEditBox* create(const KTSize& size, KTScale9Sprite* pNormal9SpriteBg,
                             KTScale9Sprite* pPressed9SpriteBg = nullptr,
                             KTScale9Sprite* pDisabled9SpriteBg = nullptr);
    KTEditBox();
    /// Deletes the implementation and releases the script handler.
    ~KTEditBox() override;

    bool initWithSizeAndBackgroundSprite(const KTSize& size, KTScale9Sprite* pNormal9SpriteBg);

    /// Null is ignored.
    void setText(const char* pText);
    /// Never null.
    const char* getText();
    void setPlaceHolder(const char* pText);
    const char* getPlaceHolder() { return m_strPlaceHolder.c_str(); }
    /// A null name stores only the size.
    void setFont(const char* pFontName, int fontSize);
    /// Reaches the field once a size has been set too.
    void setFontName(const char* pFontName);
    /// Reaches the field once a name has been set too.
    void setFontSize(int fontSize);
    void setFontColor(const ktColor3B& color);
    void setPlaceholderFont(const char* pFontName, int fontSize);
    void setPlaceholderFontName(const char* pFontName);
    void setPlaceholderFontSize(int fontSize);
    void setPlaceholderFontColor(const ktColor3B& color);
    void setInputMode(int inputMode);
    void setInputFlag(int inputFlag);
    /// 0 until set.
    void setMaxLength(int maxLength);
    int getMaxLength() { return m_nMaxLength; }
    void setReturnType(int returnType);
    int getReturnType() { return m_eKeyboardReturnType; }
    void openKeyboard();
    void closeKeyboard();

    /// Replaces (and releases) the script handler.
    void registerScriptEditBoxHandler(int handler);
    /// Releases the script handler with the script engine.
    void unregisterScriptEditBoxHandler();
    int getScriptEditBoxHandler() { return m_nScriptEditBoxHandler; }
    /// Sends an event name to the script handler.
    void sendScriptEvent(const char* eventName, bool evenWithoutHandler = false);

    /// On (the default): the view shifts up while the box edits; off: the
    /// script hears "keyboardshow" and "keyboardhide" and shifts itself.
    void setAutoScreenUp(bool autoScreenUp) { m_bAutoScreenUp = autoScreenUp; }
    /// How far the keyboard overlapped the box at its last show, points.
    float getKeyBoardHeight() { return m_fAdjustHeight; }
    KTEditBoxImpl* getImplementation() { return m_pEditBoxImpl.get(); }

    void setPosition(const KTPoint& pos) override;
    void setVisible(bool visible) override;
    void setContentSize(const KTSize& size) override;
    void setAnchorPoint(const KTPoint& anchorPoint) override;
    void visit() override;
    void onEnter() override;
    /// Also closes the keyboard.
    void onExit() override;

    void keyboardWillShow(KTIMEKeyboardNotificationInfo& info) override;
    void keyboardDidShow(KTIMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(KTIMEKeyboardNotificationInfo& info) override;
    void keyboardDidHide(KTIMEKeyboardNotificationInfo& info) override;

    /// The touch-up-inside binding.
    void touchDownAction(KTObject* sender, KTControlEvent controlEvent);

private:
    std::unique_ptr<KTEditBoxImpl> m_pEditBoxImpl;
    bool m_bAutoScreenUp = true;
    int m_eKeyboardReturnType = kKeyboardReturnTypeDefault;
    std::string m_strPlaceHolder;
    std::string m_strFontName;
    std::string m_strPlaceholderFontName;
    int m_nFontSize = -1;
    int m_nPlaceholderFontSize = -1;
    int m_nMaxLength = 0;
    float m_fAdjustHeight = 0;
    int m_nScriptEditBoxHandler = 0;
};

} // namespace kite::extension
