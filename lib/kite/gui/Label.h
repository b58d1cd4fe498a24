#pragma once
// A system-font text widget that may grow while pressed. It reports the
// font name and size last given ("Thonburi" and 10 until then), while a
// new label draws with the system label's own defaults. Main thread only.

#include "kite/core/gl/ktFontDefinition.h"
#include "kite/gui/Widget.h"

namespace kite {
class KTLabelTTF;
}

namespace kite::ui {

class Label : public Widget
{
public:
    /// A new autoreleased label; null when init fails.
    static Label* create();

    void setText(const std::string& text);
    const char* getStringValue();
    /// Bytes, not characters.
    int getStringLength();
    void setFontSize(int size);
    int getFontSize() const { return m_fontSize; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return m_fontName; }
    /// The renderer's dimensions: the text area once one is given ((0, 0) gives it up),
    /// otherwise (0, 0) under ignore-size and the widget size without it.
    void setTextAreaSize(const kite::KTSize& size);
    const kite::KTSize& getTextAreaSize() const;
    void setTextHorizontalAlignment(kite::KTTextAlignment alignment);
    kite::KTTextAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(kite::KTVerticalTextAlignment alignment);
    kite::KTVerticalTextAlignment getTextVerticalAlignment() const;
    /// Grow by half a scale on each axis while pressed (needs touches on).
    void setTouchScaleChangeEnabled(bool enabled) { m_touchScaleChangeEnabled = enabled; }
    bool isTouchScaleChangeEnabled() const { return m_touchScaleChangeEnabled; }

    void setAnchorPoint(const kite::KTPoint& anchor) override;
    /// The renderer's size.
    const kite::KTSize& getContentSize() const override;
    kite::KTNode* getVirtualRenderer() override;
    std::string getDescription() const override;

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void updateTextureColor() override;
    void updateTextureOpacity() override;
    void updateTextureRGBA() override;
    void updateFlippedX() override;
    void updateFlippedY() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    bool hasTextArea() const;
    void labelScaleChangedWithSize();

    bool m_touchScaleChangeEnabled = false;
    kite::KTPoint m_normalScale = kite::KTPoint(1, 1);
    std::string m_fontName = "Thonburi";
    int m_fontSize = 10;
    /// Added to each fit scale while pressed.
    float m_onSelectedScaleOffset = 0.5f;
    /// As last given; (0, 0) for none. The fit would otherwise replace the renderer's dimensions.
    kite::KTSize m_textAreaSize;
    kite::KTLabelTTF* m_labelRenderer = nullptr;
};

} // namespace kite::ui
