#pragma once
// A minus/plus stepper on the control base: two sprites side by side with
// "-" and "+" labels. A tap on a half steps the value down or up within
// minimum..maximum (stopping or wrapping at the ends); holding a half
// repeats the step on a timer that speeds up. Main thread only.

#include "kite/gui/KTControl.h"

namespace kite {
class KTLabelTTF;
class KTSprite;
} // namespace kite

namespace kite::extension {

class KTControlStepper : public KTControl
{
public:
    /// Null when a sprite is null.
    static KTControlStepper* create(KTSprite* minusSprite, KTSprite* plusSprite);
    KTControlStepper() = default;
    /// Unschedules the auto-repeat; releases the sprites and labels.
    ~KTControlStepper() override;

    bool initWithMinusSpriteAndPlusSprite(KTSprite* minusSprite, KTSprite* plusSprite);

    /// Turning wraps on makes both labels active; then the value is set again.
    virtual void setWraps(bool wraps);
    /// No check keeps minimum below maximum; the value is set again.
    virtual void setMinimumValue(double minimumValue);
    virtual void setMaximumValue(double maximumValue);
    virtual void setValue(double value);
    virtual double getValue() { return m_dValue; }
    virtual void setStepValue(double stepValue) { m_dStepValue = stepValue; }
    /// Limits (or wraps) the value, shows which ends are reached and, with
    /// send, sends value changed (also when the value is the same).
    virtual void setValueWithSendingEvent(double value, bool send);
    virtual bool isContinuous() { return m_bContinuous; }
    virtual KTSprite* getMinusSprite() { return m_pMinusSprite; }
    virtual void setMinusSprite(KTSprite* sprite);
    virtual KTSprite* getPlusSprite() { return m_pPlusSprite; }
    virtual void setPlusSprite(KTSprite* sprite);
    virtual KTLabelTTF* getMinusLabel() { return m_pMinusLabel; }
    virtual void setMinusLabel(KTLabelTTF* label);
    virtual KTLabelTTF* getPlusLabel() { return m_pPlusLabel; }
    virtual void setPlusLabel(KTLabelTTF* label);

    /// The auto-repeat tick.
    void update(float dt) override;
    bool ktTouchBegan(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchMoved(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchEnded(KTTouch* pTouch, KTEvent* pEvent) override;
    /// Stops the auto-repeat.
    void ktTouchCancelled(KTTouch* pTouch, KTEvent* pEvent) override;

private:
    enum Part { kPartMinus = 0, kPartPlus = 1, kPartNone = 2 };

    void updateLayoutUsingTouchLocation(KTPoint location);
    void startAutorepeat();
    void stopAutorepeat();
    void releaseBothSprites();

    KTSprite* m_pMinusSprite = nullptr;
    KTSprite* m_pPlusSprite = nullptr;
    KTLabelTTF* m_pMinusLabel = nullptr;
    KTLabelTTF* m_pPlusLabel = nullptr;
    double m_dValue = 0;
    bool m_bContinuous = false;
    bool m_bAutorepeat = false;
    bool m_bWraps = false;
    double m_dMinimumValue = 0;
    double m_dMaximumValue = 0;
    double m_dStepValue = 0;
    bool m_bTouchInsideFlag = false;
    Part m_eTouchedPart = kPartNone;
    int m_nAutorepeatCount = 0;
};

} // namespace kite::extension
