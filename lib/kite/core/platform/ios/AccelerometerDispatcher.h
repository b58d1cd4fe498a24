#pragma once
// Between the platform accelerometer and the engine: receives every sample,
// turns it into the interface's orientation (the status-bar orientation) and
// hands it to the one engine delegate. Main thread only.

#include "kite/core/platform/ios/KTAccelerometerDelegate.h"
#include "kite/host/Accelerometer.h"

namespace kite {

class AccelerometerDispatcher : public AccelerometerDelegate
{
public:
    /// Created on first use; lives until exit.
    static AccelerometerDispatcher* sharedAccelerometerDispather();

    /// Not owned. The platform accelerometer sends its samples here while a
    /// delegate is set, and nowhere while it is null.
    void addDelegate(KTAccelerometerDelegate* pDelegate);
    KTAccelerometerDelegate* getDelegate() const { return m_pDelegate; }
    void setAccelerometerInterval(float interval);

    void accelerometerDidAccelerate(Accelerometer* pAccelerometer,
                                    const Acceleration& acceleration) override;

private:
    AccelerometerDispatcher() = default;

    KTAccelerometerDelegate* m_pDelegate = nullptr;
    /// Reused for every sample.
    KTAcceleration m_acceleration;
};

} // namespace kite
