#pragma once
// The push button: one of three images (normal, pressed, disabled) with a
// system-font title centred on it. The images fit the widget size (sprites
// are scaled, nine-slice sprites take it as preferred size) and may zoom
// while pressed. Presses reach the owner through the widget's touch listener.
// Turning nine-slice mode on turns ignore-size off; the earlier choice comes
// back when it is turned off again. Main thread only.

#include "kite/gui/Widget.h"

namespace kite {
class KTLabelTTF;
}

namespace kite::ui {

class Button : public Widget
{
public:
    /// A new autoreleased button, touch enabled; null when init fails.
    static Button* create();

    bool init() override;

    /// The three loads in order, all with the type.
    void loadTextures(const char* normal, const char* selected, const char* disabled,
                      TextureSourceType texType = UI_TEX_TYPE_LOCAL);
    /// A file or frame name; null or empty names change nothing.
    void loadTextureNormal(const char* normal, TextureSourceType texType = UI_TEX_TYPE_LOCAL);
    void loadTexturePressed(const char* selected, TextureSourceType texType = UI_TEX_TYPE_LOCAL);
    void loadTextureDisabled(const char* disabled, TextureSourceType texType = UI_TEX_TYPE_LOCAL);

    /// The same insets for the three images.
    void setCapInsets(const kite::KTRect& capInsets);
    /// Kept, and given to the image in nine-slice mode.
    void setCapInsetsNormalRenderer(const kite::KTRect& capInsets);
    void setCapInsetsPressedRenderer(const kite::KTRect& capInsets);
    void setCapInsetsDisabledRenderer(const kite::KTRect& capInsets);
    const kite::KTRect& getCapInsetNormalRenderer() const { return m_normal.capInsets; }
    const kite::KTRect& getCapInsetPressedRenderer() const { return m_pressed.capInsets; }
    const kite::KTRect& getCapInsetDisabledRenderer() const { return m_disabled.capInsets; }

    /// Remakes the three images as nine-slice sprites (or sprites).
    virtual void setScale9Enabled(bool able);
    bool isScale9Enabled() const { return m_scale9Enabled; }
    /// Zoom while pressed; takes effect at the next state change.
    void setPressedActionEnabled(bool enabled) { m_pressedActionEnabled = enabled; }

    void setTitleText(const std::string& text);
    const char* getTitleText() const;
    /// The title shows the colour; the getter returns it.
    void setTitleColor(const kite::ktColor3B& color);
    const kite::ktColor3B& getTitleColor() const { return m_titleColor; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleFontName(const char* fontName);
    const char* getTitleFontName() const;

    /// Also moves the images' anchor, and the title to the images' centre.
    void setAnchorPoint(const kite::KTPoint& anchor) override;
    /// The normal image's size.
    const kite::KTSize& getContentSize() const override;
    /// Refuses ignore-size on in nine-slice mode.
    void ignoreContentAdaptWithSize(bool ignore) override;
    /// The image of the current look (null for an unknown bright style).
    kite::KTNode* getVirtualRenderer() override;
    std::string getDescription() const override;

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void updateTextureColor() override;
    void updateTextureOpacity() override;
    void updateTextureRGBA() override;
    void updateFlippedX() override;
    void updateFlippedY() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    /// One of the three images and what belongs to it.
    struct State {
        kite::KTNode* renderer = nullptr;
        std::string file;
        TextureSourceType texType = UI_TEX_TYPE_LOCAL;
        kite::KTRect capInsets;
        kite::KTSize imageSize;
        bool loaded = false;
    };
    void loadState(State& state, const char* name, TextureSourceType texType);
    void fitState(State& state);
    void setStateCapInsets(State& state, const kite::KTRect& capInsets);
    /// Calls f on the three images, normal first.
    template <typename F> void forEachImage(F f);

    State m_normal;
    State m_pressed;
    State m_disabled;
    kite::KTLabelTTF* m_titleRenderer = nullptr;
    bool m_prevIgnoreSize = true;
    bool m_scale9Enabled = false;
    bool m_pressedActionEnabled = false;
    kite::ktColor3B m_titleColor = {255, 255, 255};
    /// The fit scales of the normal and pressed images.
    kite::KTPoint m_normalScale = kite::KTPoint(1, 1);
    kite::KTPoint m_pressedScale = kite::KTPoint(1, 1);
};

} // namespace kite::ui
