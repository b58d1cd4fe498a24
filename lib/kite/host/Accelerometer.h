#pragma once
// Stands in for UIAccelerometer, its delegate and its samples (UIAcceleration):
// the shared accelerometer hands every sample to its delegate. The platform
// layer replaces the shared instance with its simulation, which derives from
// this class.

#include <functional>

namespace kite {

class Accelerometer;

/// One sample: g along each axis of the device in portrait; seconds.
struct Acceleration
{
    double timestamp = 0;
    double x = 0;
    double y = 0;
    double z = 0;
};

class AccelerometerDelegate
{
public:
    virtual void accelerometerDidAccelerate(Accelerometer* pAccelerometer,
                                            const Acceleration& acceleration) = 0;

protected:
    virtual ~AccelerometerDelegate() = default;
};

class Accelerometer
{
public:
    virtual ~Accelerometer() = default;

    /// Not owned; null stops the samples' delivery.
    void setDelegate(AccelerometerDelegate* pDelegate) { m_pDelegate = pDelegate; }
    AccelerometerDelegate* getDelegate() const { return m_pDelegate; }
    /// Sees every sample delivered, before the delegate (a recorder of a
    /// session); empty: none.
    void setSampleObserver(std::function<void(const Acceleration&)> observer) { m_observer = std::move(observer); }
    /// Hands a sample to the observer, then to the delegate when there is one.
    void deliver(const Acceleration& sample)
    {
        if (m_observer)
            m_observer(sample);
        if (m_pDelegate != nullptr)
            m_pDelegate->accelerometerDidAccelerate(this, sample);
    }
    /// Seconds between samples the source should aim for.
    void setUpdateInterval(double interval) { m_dUpdateInterval = interval; }
    double getUpdateInterval() const { return m_dUpdateInterval; }

private:
    AccelerometerDelegate* m_pDelegate = nullptr;
    std::function<void(const Acceleration&)> m_observer;
    double m_dUpdateInterval = 0;
};

} // namespace kite
