#pragma once
// An on/off switch on the control base, drawn by a KTControlSwitchSprite. A
// tap toggles it; a drag moves the halves with the finger and the release
// decides the side (the finger's half of the switch). Every setOn sends a
// value-changed event. Main thread only.

#include "kite/gui/KTControl.h"

namespace kite {
class KTLabelTTF;
class KTSprite;
} // namespace kite

namespace kite::extension {

class KTControlSwitchSprite;

class KTControlSwitch : public KTControl
{
public:
    /// Null when a sprite is null.
    static KTControlSwitch* create(KTSprite* maskSprite, KTSprite* onSprite, KTSprite* offSprite,
                                   KTSprite* thumbSprite);
    static KTControlSwitch* create(KTSprite* maskSprite, KTSprite* onSprite, KTSprite* offSprite,
                                   KTSprite* thumbSprite, KTLabelTTF* onLabel, KTLabelTTF* offLabel);
    KTControlSwitch() = default;
    ~KTControlSwitch() override;

    bool initWithMaskSprite(KTSprite* maskSprite, KTSprite* onSprite, KTSprite* offSprite, KTSprite* thumbSprite,
                            KTLabelTTF* onLabel, KTLabelTTF* offLabel);

    /// Not animated.
    void setOn(bool isOn);
    /// Animated: the halves slide in 0.2 s. Sends value changed either way.
    void setOn(bool isOn, bool animated);
    bool isOn() { return m_bOn; }
    /// Whether the last touch dragged the halves.
    bool hasMoved() { return m_bMoved; }
    KTControlSwitchSprite* getSwitchSprite() { return m_pSwitchSprite; }

    /// Only the flag (not the state) and the picture's opacity (255 or 128).
    void setEnabled(bool enabled) override;
    bool ktTouchBegan(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchMoved(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchEnded(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchCancelled(KTTouch* pTouch, KTEvent* pEvent) override;

private:
    void touchFinished(KTTouch* pTouch);

    KTControlSwitchSprite* m_pSwitchSprite = nullptr;
    float m_fInitialTouchXPosition = 0;
    bool m_bMoved = false;
    bool m_bOn = false;
};

} // namespace kite::extension
