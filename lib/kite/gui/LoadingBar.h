#pragma once
// The progress bar: one image that shows an integer percent by showing that
// share of its width, growing from the left end or from the right end. It
// takes no touches and raises no events. Percents outside 0..100, and every
// percent before the bar has a length, are ignored. Main thread only.

#include "kite/gui/Widget.h"

namespace kite::ui {

/// The side the bar grows from.
enum LoadingBarType {
    LoadingBarTypeLeft = 0,
    LoadingBarTypeRight = 1,
};

class LoadingBar : public Widget
{
public:
    /// A new autoreleased bar at 100 %, growing from the left; null when init fails.
    static LoadingBar* create();

    /// Other values are stored but move, anchor and flip nothing.
    void setDirection(int direction);
    int getDirection() const { return m_barType; }
    /// Null or empty names change nothing.
    void loadTexture(const char* texture, TextureSourceType texType = UI_TEX_TYPE_LOCAL);
    void setPercent(int percent);
    int getPercent() const { return m_percent; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return m_scale9Enabled; }
    void setCapInsets(const kite::KTRect& capInsets);
    const kite::KTRect& getCapInsets() const { return m_capInsets; }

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
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    void barRendererScaleChangedWithSize();
    /// Anchor and flip of the bar for the direction (0 and 1 only).
    void applyDirection();

    int m_barType = LoadingBarTypeLeft;
    int m_percent = 100;
    /// The bar's length at 100 %, in widget points.
    float m_totalLength = 0;
    kite::KTNode* m_barRenderer = nullptr;
    TextureSourceType m_renderBarTexType = UI_TEX_TYPE_LOCAL;
    kite::KTSize m_barRendererTextureSize;
    bool m_scale9Enabled = false;
    bool m_prevIgnoreSize = true;
    kite::KTRect m_capInsets;
    std::string m_textureFile;
};

} // namespace kite::ui
