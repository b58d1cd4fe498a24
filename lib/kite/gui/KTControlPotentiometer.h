#pragma once
// A rotary knob on the control base: a track sprite, a progress timer that
// fills with the value and a thumb that turns with it. Turning the finger
// around the centre turns the knob; a full turn covers the whole range.
// Every setValue sends a value-changed event. Main thread only.

#include "kite/gui/KTControl.h"

namespace kite {
class KTProgressTimer;
class KTSprite;
} // namespace kite

namespace kite::extension {

class KTControlPotentiometer : public KTControl
{
public:
    /// Three image files; null when one cannot be loaded.
    static KTControlPotentiometer* create(const char* backgroundFile, const char* progressFile,
                                          const char* thumbFile);
    KTControlPotentiometer() = default;
    ~KTControlPotentiometer() override;

    bool initWithTrackSprite_ProgressTimer_ThumbSprite(KTSprite* trackSprite, KTProgressTimer* progressTimer,
                                                       KTSprite* thumbSprite);

    /// Limited to minimum..maximum; fills the progress timer, turns the
    /// thumb (a whole range is 360 degrees) and sends value changed.
    void setValue(float value);
    float getValue() { return m_fValue; }
    /// A maximum not above it becomes it + 1; the value goes to the maximum.
    void setMinimumValue(float minimumValue);
    float getMinimumValue() { return m_fMinimumValue; }
    /// A minimum not below it becomes it - 1; the value goes to the minimum.
    void setMaximumValue(float maximumValue);
    float getMaximumValue() { return m_fMaximumValue; }

    virtual KTSprite* getThumbSprite() { return m_pThumbSprite; }
    virtual void setThumbSprite(KTSprite* sprite);
    virtual KTProgressTimer* getProgressTimer() { return m_pProgressTimer; }
    virtual void setProgressTimer(KTProgressTimer* timer);
    virtual KTPoint getPreviousLocation() { return m_tPreviousLocation; }
    virtual void setPreviousLocation(KTPoint location) { m_tPreviousLocation = location; }

    /// Also makes the thumb opaque (enabled) or half transparent.
    void setEnabled(bool enabled) override;
    /// Strictly closer to the centre than half the smaller side.
    bool isTouchInside(KTTouch* touch) override;
    bool ktTouchBegan(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchMoved(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchEnded(KTTouch* pTouch, KTEvent* pEvent) override;

private:
    KTSprite* m_pThumbSprite = nullptr;
    KTProgressTimer* m_pProgressTimer = nullptr;
    KTPoint m_tPreviousLocation;
    float m_fValue = 0;
    float m_fMinimumValue = 0;
    float m_fMaximumValue = 0;
};

} // namespace kite::extension
