#pragma once
// Screen density of the device.

namespace kite {

class KTDevice
{
public:
    /// Dots per inch: the screen scale x 132 on a pad, x 163 on a phone;
    /// computed once.
    static int getDPI();
};

} // namespace kite
