/*
 * Derives the screen density from the screen scale and a base value for the kind of device, and
 * caches it in a function-local static, where -1 means not yet computed.
 */
#include "kite/core/platform/ios/KTDevice.h"

#include "kite/host/Device.h"

namespace kite {

namespace {

constexpr float kPadDPI = 132;
constexpr float kPhoneDPI = 163;
constexpr float kOtherDPI = 160;

float baseDPI(int idiom)
{
    switch (idiom) {
    case Device::kIdiomPad:
        return kPadDPI;
    case Device::kIdiomPhone:
        return kPhoneDPI;
    default:
        return kOtherDPI;
    }
}

} // namespace

int KTDevice::getDPI()
{
    static int s_dpi = -1;
    if (s_dpi == -1) {
        const Device& device = Device::currentDevice();
        // The product is truncated to int: scale 2 on a phone gives 2 x 163 = 326.
        s_dpi = static_cast<int>(device.getScreenScale() * baseDPI(device.getUserInterfaceIdiom()));
    }
    return s_dpi;
}

} // namespace kite
