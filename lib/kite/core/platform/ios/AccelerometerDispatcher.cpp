/*
 * Turns raw accelerometer samples into the axes of the current status-bar orientation and passes
 * them to a single delegate. addDelegate switches the flow on or off by registering this object
 * with the shared AccelerometerSimulation, or clearing it there. Each sample then overwrites the
 * one m_acceleration object, so a delegate that keeps the pointer sees its values change with the
 * next sample.
 */
#include "kite/core/platform/ios/AccelerometerDispatcher.h"

#include "kite/core/platform/ios/AccelerometerSimulation.h"
#include "kite/host/Application.h"
#include "kite/host/ViewController.h"

namespace kite {

AccelerometerDispatcher* AccelerometerDispatcher::sharedAccelerometerDispather()
{
    static AccelerometerDispatcher s_dispatcher;
    return &s_dispatcher;
}

void AccelerometerDispatcher::addDelegate(KTAccelerometerDelegate* pDelegate)
{
    m_pDelegate = pDelegate;
    AccelerometerSimulation::getAccelerometer()->setDelegate(pDelegate != nullptr ? this : nullptr);
}

void AccelerometerDispatcher::setAccelerometerInterval(float interval)
{
    AccelerometerSimulation::getAccelerometer()->setUpdateInterval(interval);
}

void AccelerometerDispatcher::accelerometerDidAccelerate(Accelerometer* /*pAccelerometer*/,
                                                         const Acceleration& acceleration)
{
    if (m_pDelegate == nullptr)
        return;
    // The raw axes are kept aside because in landscape they trade places, one with its sign
    // reversed. A raw (0.5, -1) becomes (1, 0.5) for landscape right and (-1, -0.5) for landscape
    // left.
    const double x0 = acceleration.x;
    const double y0 = acceleration.y;
    m_acceleration.x = x0;
    m_acceleration.y = y0;
    m_acceleration.z = acceleration.z;
    m_acceleration.timestamp = acceleration.timestamp;
    switch (Application::sharedApplication().getStatusBarOrientation()) {
    case kInterfaceOrientationPortraitUpsideDown:
        // Half a turn: both axes reverse.
        m_acceleration.x = -x0;
        m_acceleration.y = -y0;
        break;
    case kInterfaceOrientationLandscapeRight:
        m_acceleration.x = -y0;
        m_acceleration.y = x0;
        break;
    case kInterfaceOrientationLandscapeLeft:
        m_acceleration.x = y0;
        m_acceleration.y = -x0;
        break;
    default:
        break;
    }
    m_pDelegate->didAccelerate(&m_acceleration);
}

} // namespace kite
