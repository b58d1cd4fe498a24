#pragma once
// Input switches for a non-node object: touches (all at once or one by one,
// at a priority), accelerometer samples and the keypad keys, each turned on
// by registering this object with the director's dispatcher and off by
// removing it. The callbacks do nothing here: a subclass (or a script)
// gives the behaviour. The dispatchers keep the object alive while it is
// registered, so every object of this kind must also be a KTObject.

#include "kite/core/director/KTKeypadDelegate.h"
#include "kite/core/director/KTTouchDelegate.h"
#include "kite/core/platform/ios/KTAccelerometerDelegate.h"

namespace kite::extension {

class KTInputDelegate : public kite::KTTouchDelegate,
                        public kite::KTAccelerometerDelegate,
                        public kite::KTKeypadDelegate
{
public:
    /// The accelerometer keeps a plain pointer to its delegate: one that
    /// goes while enabled leaves it without one.
    ~KTInputDelegate() override;

    /// Claims the touch (true).
    bool ktTouchBegan(kite::KTTouch* pTouch, kite::KTEvent* pEvent) override;
    void ktTouchMoved(kite::KTTouch*, kite::KTEvent*) override {}
    void ktTouchEnded(kite::KTTouch*, kite::KTEvent*) override {}
    void ktTouchCancelled(kite::KTTouch*, kite::KTEvent*) override {}
    void ktTouchesBegan(kite::KTSet*, kite::KTEvent*) override {}
    void ktTouchesMoved(kite::KTSet*, kite::KTEvent*) override {}
    void ktTouchesEnded(kite::KTSet*, kite::KTEvent*) override {}
    void ktTouchesCancelled(kite::KTSet*, kite::KTEvent*) override {}
    void didAccelerate(kite::KTAcceleration*) override {}
    void keyBackClicked() override {}
    void keyMenuClicked() override {}

    virtual bool isTouchEnabled() const { return m_bTouchEnabled; }
    /// On: a standard handler at priority 0 in mode 0, else a targeted
    /// handler at the touch priority that swallows its touches. Off: removed.
    virtual void setTouchEnabled(bool value);
    virtual bool isAccelerometerEnabled() const { return m_bAccelerometerEnabled; }
    /// Makes this object the accelerometer's delegate, or leaves it without one.
    virtual void setAccelerometerEnabled(bool value);
    virtual bool isKeypadEnabled() const { return m_bKeypadEnabled; }
    virtual void setKeypadEnabled(bool value);
    /// 0 (kKTTouchesAllAtOnce) or any other value (one by one); re-registers
    /// when touch is on.
    virtual void setTouchMode(int mode);
    virtual int getTouchMode() const { return m_nTouchMode; }
    /// Used by the targeted handler; re-registers when touch is on.
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() const { return m_nTouchPriority; }

private:
    /// Off then on again, so the dispatcher takes the new mode or priority.
    void reregisterTouch();

    bool m_bTouchEnabled = false;
    bool m_bAccelerometerEnabled = false;
    bool m_bKeypadEnabled = false;
    int m_nTouchPriority = 0;
    int m_nTouchMode = 0;
};

} // namespace kite::extension
