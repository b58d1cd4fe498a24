#pragma once
// One accelerometer sample and the interface of whoever wants samples (a
// layer with the accelerometer enabled).

namespace kite {

class KTAcceleration
{
public:
    /// g along each axis, in the interface's orientation.
    double x = 0;
    double y = 0;
    double z = 0;
    /// Seconds, as the source stamped it.
    double timestamp = 0;
};

class KTAccelerometerDelegate
{
public:
    /// The sample lives until the next one; copy what must be kept.
    virtual void didAccelerate(KTAcceleration* pAccelerationValue) = 0;

protected:
    virtual ~KTAccelerometerDelegate() = default;
};

} // namespace kite
