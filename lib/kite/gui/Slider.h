#pragma once
// The horizontal slider: a bar, a progress bar drawn over it from its left
// end, and a ball marking an integer percent (0 to 100). A touch that
// begins on the slider and each of its moves set the percent from the
// touch's x position and tell the listener (also when the percent stays).
// Bar and progress bar may be nine-slice sprites; the ball is never
// scaled. Main thread only.

#include "kite/gui/Widget.h"

namespace kite {
class KTSprite;
}

namespace kite::ui {

/// The slider's event (script constant).
enum SliderEventType {
    SLIDER_PERCENTCHANGED = 0,
};

typedef void (kite::KTObject::*SEL_SlidPercentChangedEvent)(kite::KTObject*, SliderEventType);
#define sliderpercentchangedselector(_SELECTOR) static_cast<kite::ui::SEL_SlidPercentChangedEvent>(&_SELECTOR)

class Slider : public Widget
{
public:
    /// A new autoreleased slider at 0 %, touch enabled; null when init fails.
    static Slider* create();

    bool init() override;

    // Null or empty names change nothing.
    void loadBarTexture(const char* fileName, TextureSourceType texType = UI_TEX_TYPE_LOCAL);
    void loadProgressBarTexture(const char* fileName, TextureSourceType texType = UI_TEX_TYPE_LOCAL);
    void loadSlidBallTextures(const char* normal, const char* pressed, const char* disabled,
                              TextureSourceType texType = UI_TEX_TYPE_LOCAL);
    void loadSlidBallTextureNormal(const char* normal, TextureSourceType texType = UI_TEX_TYPE_LOCAL);
    void loadSlidBallTexturePressed(const char* pressed, TextureSourceType texType = UI_TEX_TYPE_LOCAL);
    void loadSlidBallTextureDisabled(const char* disabled, TextureSourceType texType = UI_TEX_TYPE_LOCAL);

    /// Remakes bar and progress bar; the percent is kept.
    void setScale9Enabled(bool able);
    bool isScale9Enabled() const { return m_scale9Enabled; }
    void setCapInsets(const kite::KTRect& capInsets);
    void setCapInsetsBarRenderer(const kite::KTRect& capInsets);
    void setCapInsetProgressBarRebderer(const kite::KTRect& capInsets);
    const kite::KTRect& getCapInsetBarRenderer() const { return m_capInsetsBarRenderer; }
    const kite::KTRect& getCapInsetProgressBarRebderer() const { return m_capInsetsProgressBarRenderer; }

    /// Clamped to 0..100; places the ball and cuts the progress bar. No event.
    void setPercent(int percent);
    int getPercent() const { return m_percent; }
    /// Replaces the listener; the target is not retained.
    void addEventListenerSlider(kite::KTObject* target, SEL_SlidPercentChangedEvent selector);

    bool onTouchBegan(kite::KTTouch* touch, kite::KTEvent* event) override;
    /// Moves the ball with the touch; no focus change, no report upwards
    /// and no TOUCH_EVENT_MOVED.
    void onTouchMoved(kite::KTTouch* touch, kite::KTEvent* event) override;
    /// The bar's size.
    const kite::KTSize& getContentSize() const override;
    void ignoreContentAdaptWithSize(bool ignore) override;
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
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    enum Ball { kBallNormal, kBallPressed, kBallDisabled, kBallCount };
    void barRendererScaleChangedWithSize();
    void progressBarRendererScaleChangedWithSize();
    void loadBall(Ball ball, const char* name, TextureSourceType texType);
    void showBall(Ball ball);
    /// The percent a touch at this world point gives (unclamped); needs a track.
    int percentAt(const kite::KTPoint& point);
    void percentChangedEvent();
    /// Calls f on every renderer (bar, progress bar, the three balls).
    template <typename F> void forEachRenderer(F f);

    kite::KTNode* m_barRenderer = nullptr;
    kite::KTNode* m_progressBarRenderer = nullptr;
    kite::KTSize m_progressBarTextureSize;
    kite::KTSprite* m_balls[kBallCount] = {};
    kite::KTNode* m_slidBallRenderer = nullptr;
    float m_barLength = 0;
    int m_percent = 0;
    bool m_scale9Enabled = false;
    bool m_prevIgnoreSize = true;
    std::string m_textureFile;
    std::string m_progressBarTextureFile;
    std::string m_ballFiles[kBallCount];
    kite::KTRect m_capInsetsBarRenderer;
    kite::KTRect m_capInsetsProgressBarRenderer;
    /// Not retained.
    kite::KTObject* m_sliderEventListener = nullptr;
    SEL_SlidPercentChangedEvent m_sliderEventSelector = nullptr;
    TextureSourceType m_barTexType = UI_TEX_TYPE_LOCAL;
    TextureSourceType m_progressBarTexType = UI_TEX_TYPE_LOCAL;
    TextureSourceType m_ballTexTypes[kBallCount] = {};
};

} // namespace kite::ui
