#pragma once
// A horizontal slider on the control base: a track sprite, a progress
// sprite cropped to the filled part and a thumb the user drags. The value
// lies in minimum..maximum; touches are further limited to the allowed
// range. Every setValue sends a value-changed event. Main thread only.

#include "kite/gui/KTControl.h"

namespace kite {
class KTSprite;
} // namespace kite

namespace kite::extension {

class KTControlSlider : public KTControl
{
public:
    /// Three image files; null when one cannot be loaded.
    static KTControlSlider* create(const char* bgFile, const char* progressFile, const char* thumbFile);
    /// Null when a sprite is null.
    static KTControlSlider* create(KTSprite* backgroundSprite, KTSprite* progressSprite, KTSprite* thumbSprite);
    KTControlSlider() = default;
    ~KTControlSlider() override;

    virtual float getValue() { return m_fValue; }
    /// Limited to minimum..maximum; lays out and sends value changed.
    virtual void setValue(float value);
    virtual float getMinimumValue() { return m_fMinimumValue; }
    /// Also the allowed minimum; a maximum not above it becomes it + 1.
    virtual void setMinimumValue(float minimumValue);
    virtual float getMaximumValue() { return m_fMaximumValue; }
    /// Also the allowed maximum; a minimum not below it becomes it - 1.
    virtual void setMaximumValue(float maximumValue);
    virtual float getMinimumAllowedValue() { return m_fMinimumAllowedValue; }
    virtual void setMinimumAllowedValue(float value) { m_fMinimumAllowedValue = value; }
    virtual float getMaximumAllowedValue() { return m_fMaximumAllowedValue; }
    virtual void setMaximumAllowedValue(float value) { m_fMaximumAllowedValue = value; }
    virtual KTSprite* getThumbSprite() { return m_pThumbSprite; }
    virtual void setThumbSprite(KTSprite* sprite);
    virtual KTSprite* getProgressSprite() { return m_pProgressSprite; }
    virtual void setProgressSprite(KTSprite* sprite);
    virtual KTSprite* getBackgroundSprite() { return m_pBackgroundSprite; }
    virtual void setBackgroundSprite(KTSprite* sprite);
    virtual bool initWithSprites(KTSprite* backgroundSprite, KTSprite* progressSprite, KTSprite* thumbSprite);

    /// Also makes the thumb opaque (enabled) or half transparent.
    void setEnabled(bool enabled) override;
    void needsLayout() override;
    /// The bounding box widened by the thumb's width (half on each side).
    bool isTouchInside(KTTouch* touch) override;
    bool ktTouchBegan(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchMoved(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchEnded(KTTouch* pTouch, KTEvent* pEvent) override;

private:
    /// The touch in node space, x limited to the track.
    KTPoint locationFromTouch(KTTouch* touch);
    /// The value under a location, limited to the allowed range.
    float valueForLocation(KTPoint location);

    float m_fValue = 0;
    float m_fMinimumValue = 0;
    float m_fMaximumValue = 0;
    float m_fMinimumAllowedValue = 0;
    float m_fMaximumAllowedValue = 0;
    KTSprite* m_pThumbSprite = nullptr;
    KTSprite* m_pProgressSprite = nullptr;
    KTSprite* m_pBackgroundSprite = nullptr;
};

} // namespace kite::extension
