#pragma once
// A node the size of the window that can receive accelerometer samples and
// the back / menu keys and pass them to its script listeners; its touch area
// is the whole window. It registers for samples and keys only while running
// with them enabled. Main thread only.

#include "kite/core/director/KTKeypadDelegate.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/platform/ios/KTAccelerometerDelegate.h"

namespace kite {

class KTLayer : public KTNode, public KTAccelerometerDelegate, public KTKeypadDelegate
{
public:
    /// A new autoreleased layer; null when init fails.
    static KTLayer* create();

    /// Anchor (0.5, 0.5), ignored for positioning; single-touch mode.
    KTLayer();

    /// The window's size as content size and hit area; touches and
    /// accelerometer off. False without a director.
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;

    /// To the script listeners, when the layer has any.
    void didAccelerate(KTAcceleration* pAccelerationValue) override;
    virtual bool isAccelerometerEnabled();
    /// Registers (or unregisters) at once while running.
    virtual void setAccelerometerEnabled(bool value);
    /// Seconds between samples; only while enabled and running.
    virtual void setAccelerometerInterval(double interval);
    virtual bool isKeypadEnabled();
    /// Registers with (or leaves) the keypad dispatcher at once while running.
    virtual void setKeypadEnabled(bool value);
    /// To the script listeners (key code 1), when the layer has any.
    void keyBackClicked() override;
    /// To the script listeners (key code 2), when the layer has any.
    void keyMenuClicked() override;

protected:
    bool m_bAccelerometerEnabled = false;
    bool m_bKeypadEnabled = false;

private:
    void executeScriptKeypadHandler(int keyCode);
};

} // namespace kite
