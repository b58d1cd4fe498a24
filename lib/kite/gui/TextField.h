#pragma once
// The one-line text input: a tap opens the keyboard through the engine's
// input-method dispatcher; typed text is inserted, limited to a number of
// characters when asked, and may be shown masked. The renderer's
// input-method callbacks are reported to the listener on the next frame
// (attach, detach, insert, delete, in that order, each at most once a
// frame). Main thread only.

#include "kite/core/gl/ktFontDefinition.h"
#include "kite/gui/Widget.h"

namespace kite::ui {

class UIKTTextField;

/// The text field's events (script constants).
enum TextFiledEventType {
    TEXTFIELD_EVENT_ATTACH_WITH_IME = 0,
    TEXTFIELD_EVENT_DETACH_WITH_IME = 1,
    TEXTFIELD_EVENT_INSERT_TEXT = 2,
    TEXTFIELD_EVENT_DELETE_BACKWARD = 3,
};

typedef void (kite::KTObject::*SEL_TextFieldEvent)(kite::KTObject*, TextFiledEventType);
#define textfieldeventselector(_SELECTOR) static_cast<kite::ui::SEL_TextFieldEvent>(&_SELECTOR)

class TextField : public Widget
{
public:
    /// A new autoreleased text field, touch enabled; null when init fails.
    static TextField* create();

    bool init() override;
    /// Reports the pending input-method events.
    void update(float dt) override;
    /// Also starts the per-frame update.
    void onEnter() override;

    void setTouchSize(const kite::KTSize& size);
    kite::KTSize getTouchSize() const { return kite::KTSize(m_touchWidth, m_touchHeight); }
    /// Hit-test the touch size around the anchor instead of the widget size.
    void setTouchAreaEnabled(bool enable) { m_useTouchArea = enable; }
    bool hitTest(const kite::KTPoint& point) override;
    /// Opens the keyboard when the touch hit the field.
    bool onTouchBegan(kite::KTTouch* touch, kite::KTEvent* event) override;
    /// Closes the keyboard (scripts call it).
    virtual void didNotSelectSelf();
    void attachWithIME();

    /// Cut to the limit; masked in password mode.
    void setText(const std::string& text);
    /// The real text, never the mask.
    const char* getStringValue();
    void setPlaceHolder(const std::string& value);
    const char* getPlaceHolder();
    void setFontSize(int size);
    int getFontSize();
    void setFontName(const std::string& name);
    const char* getFontName();
    /// The current text is not cut.
    void setMaxLengthEnabled(bool enable);
    bool isMaxLengthEnabled();
    /// Cuts the current text at once.
    void setMaxLength(int length);
    int getMaxLength();
    void setPasswordEnabled(bool enable);
    bool isPasswordEnabled();
    /// Given to the renderer (which may refuse it); reported back as given.
    void setPasswordStyleText(const char* styleText);
    const char* getPasswordStyleText() const { return m_passwordStyleText.c_str(); }
    void setAttachWithIME(bool attach);
    bool getAttachWithIME();
    void setDetachWithIME(bool detach);
    bool getDetachWithIME();
    void setInsertText(bool insertText);
    bool getInsertText();
    void setDeleteBackward(bool deleteBackward);
    bool getDeleteBackward();
    /// Replaces the listener; the target is not retained.
    void addEventListenerTextField(kite::KTObject* target, SEL_TextFieldEvent selector);
    void setTextAreaSize(const kite::KTSize& size);
    void setTextHorizontalAlignment(kite::KTTextAlignment alignment);
    void setTextVerticalAlignment(kite::KTVerticalTextAlignment alignment);

    void setAnchorPoint(const kite::KTPoint& anchor) override;
    /// The renderer's size.
    const kite::KTSize& getContentSize() const override;
    kite::KTNode* getVirtualRenderer() override;
    std::string getDescription() const override;

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void updateTextureColor() override;
    void updateTextureOpacity() override;
    void updateTextureRGBA() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    void textfieldRendererScaleChangedWithSize();
    void sendEvent(TextFiledEventType type);

    UIKTTextField* m_textFieldRenderer = nullptr;
    float m_touchWidth = 0;
    float m_touchHeight = 0;
    bool m_useTouchArea = false;
    /// Not retained.
    kite::KTObject* m_textFieldEventListener = nullptr;
    SEL_TextFieldEvent m_textFieldEventSelector = nullptr;
    std::string m_passwordStyleText;
};

} // namespace kite::ui
