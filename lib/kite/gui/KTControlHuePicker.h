#pragma once
// The hue ring of the colour picker: a ring picture with a dragger that a
// touch on the ring moves; hue 0 is on the left, 90 at the bottom, 180 on
// the right. Its pictures are children of the target given at init. Main
// thread only.

#include "kite/gui/KTControl.h"

namespace kite {
class KTSprite;
} // namespace kite

namespace kite::extension {

class KTControlHuePicker : public KTControl
{
public:
    static KTControlHuePicker* create(KTNode* target, KTPoint pos);
    KTControlHuePicker() = default;
    /// Removes its children; releases the background and the slider.
    ~KTControlHuePicker() override;

    virtual bool initWithTargetAndPos(KTNode* target, KTPoint pos);

    virtual float getHue() { return m_fHue; }
    /// Degrees; places the dragger. Sends nothing.
    virtual void setHue(float hueValue);
    virtual float getHuePercentage() { return m_fHuePercentage; }
    /// 0..1 of a turn; places the dragger. Sends nothing.
    virtual void setHuePercentage(float hueValueInPercent);
    virtual KTSprite* getBackground() { return m_pBackground; }
    virtual void setBackground(KTSprite* sprite);
    virtual KTSprite* getSlider() { return m_pSlider; }
    virtual void setSlider(KTSprite* sprite);
    virtual KTPoint getStartPos() { return m_tStartPos; }

    /// Also the dragger's opacity: 255 enabled, 128 not.
    void setEnabled(bool enabled) override;
    bool ktTouchBegan(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchMoved(KTTouch* pTouch, KTEvent* pEvent) override;

private:
    /// A touch on the ring sets the hue and sends value changed.
    bool checkSliderPosition(KTPoint location);

    float m_fHue = 0;
    float m_fHuePercentage = 0;
    KTSprite* m_pBackground = nullptr;
    KTSprite* m_pSlider = nullptr;
    KTPoint m_tStartPos;
};

} // namespace kite::extension
