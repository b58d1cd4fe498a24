#pragma once
// The engine's accelerometer, owned by the director: it hands one delegate
// (or none) to the platform's accelerometer dispatcher.

namespace kite {

class KTAccelerometerDelegate;

class KTAccelerometer
{
public:
    /// The delegate gets every sample from now on; null stops the samples.
    void setDelegate(KTAccelerometerDelegate* pDelegate);
    /// Seconds between samples the source should aim for.
    void setAccelerometerInterval(float interval);
};

} // namespace kite
