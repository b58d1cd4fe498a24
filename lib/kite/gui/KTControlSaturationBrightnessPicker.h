#pragma once
// The square of the colour picker that picks saturation (along x, 1 at the
// left) and brightness (along y, 1 at the top) within a box of half the
// picture's width; the dragger follows the finger within a circle. Its
// pictures are children of the target given at init. Main thread only.

#include "kite/gui/KTControl.h"
#include "kite/gui/KTControlUtils.h"

namespace kite {
class KTSprite;
} // namespace kite

namespace kite::extension {

class KTControlSaturationBrightnessPicker : public KTControl
{
public:
    static KTControlSaturationBrightnessPicker* create(KTNode* target, KTPoint pos);
    KTControlSaturationBrightnessPicker() = default;
    /// Removes its children.
    ~KTControlSaturationBrightnessPicker() override;

    virtual bool initWithTargetAndPos(KTNode* target, KTPoint pos);

    virtual float getSaturation() { return m_fSaturation; }
    virtual float getBrightness() { return m_fBrightness; }
    // The pictures (held by the target's child list).
    virtual KTSprite* getBackground() { return m_pBackground; }
    virtual KTSprite* getOverlay() { return m_pOverlay; }
    virtual KTSprite* getShadow() { return m_pShadow; }
    virtual KTSprite* getSlider() { return m_pSlider; }
    virtual KTPoint getStartPos() { return m_tStartPos; }
    /// The background shows the pure hue.
    virtual void updateWithHSV(HSV hsv);
    /// Moves the dragger to the saturation and brightness. Sends nothing.
    virtual void updateDraggerWithHSV(HSV hsv);

    /// Also the dragger's opacity: 255 enabled, 128 not.
    void setEnabled(bool enabled) override;
    bool ktTouchBegan(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchMoved(KTTouch* pTouch, KTEvent* pEvent) override;

private:
    void updateSliderPosition(KTPoint location);
    /// A touch within the circle moves the dragger and sends value changed.
    bool checkSliderPosition(KTPoint location);

    float m_fSaturation = 0;
    float m_fBrightness = 0;
    KTSprite* m_pBackground = nullptr;
    KTSprite* m_pOverlay = nullptr;
    KTSprite* m_pShadow = nullptr;
    KTSprite* m_pSlider = nullptr;
    KTPoint m_tStartPos;
    int m_nBoxPos = 0;
    int m_nBoxSize = 0;
};

} // namespace kite::extension
