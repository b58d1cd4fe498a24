/*
 * Stateless forwarding: both setters pass their argument straight to the shared accelerometer
 * dispatcher, so separate KTAccelerometer objects all act on the same dispatcher.
 */
#include "kite/core/platform/ios/KTAccelerometer.h"

#include "kite/core/platform/ios/AccelerometerDispatcher.h"

namespace kite {

void KTAccelerometer::setDelegate(KTAccelerometerDelegate* pDelegate)
{
    AccelerometerDispatcher::sharedAccelerometerDispather()->addDelegate(pDelegate);
}

void KTAccelerometer::setAccelerometerInterval(float interval)
{
    AccelerometerDispatcher::sharedAccelerometerDispather()->setAccelerometerInterval(interval);
}

} // namespace kite
