#pragma once
// A display-only image: a sprite, or a nine-slice sprite in nine-slice
// mode. Under ignore-size the widget takes the image's size. Main thread only.

#include "kite/gui/Widget.h"

namespace kite::ui {

class ImageView : public Widget
{
public:
    /// A new autoreleased image view; null when init fails.
    static ImageView* create();

    /// Null or empty names change nothing.
    void loadTexture(const char* fileName, TextureSourceType texType = UI_TEX_TYPE_LOCAL);
    /// Sprite mode only: what is drawn changes, the widget's size does not.
    void setTextureRect(const kite::KTRect& rect);
    void setScale9Enabled(bool able);
    bool isScale9Enabled() const { return m_scale9Enabled; }
    void setCapInsets(const kite::KTRect& capInsets);
    const kite::KTRect& getCapInsets() const { return m_capInsets; }

    void setAnchorPoint(const kite::KTPoint& anchor) override;
    /// The image's size at its last load.
    const kite::KTSize& getContentSize() const override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    kite::KTNode* getVirtualRenderer() override;
    std::string getDescription() const override;

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void updateTextureColor() override;
    void updateTextureOpacity() override;
    void updateTextureRGBA() override;
    void updateFlippedX() override;
    void updateFlippedY() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    bool m_scale9Enabled = false;
    bool m_prevIgnoreSize = true;
    kite::KTRect m_capInsets;
    kite::KTNode* m_imageRenderer = nullptr;
    std::string m_textureFile;
    TextureSourceType m_imageTexType = UI_TEX_TYPE_LOCAL;
    kite::KTSize m_imageTextureSize;
};

} // namespace kite::ui
