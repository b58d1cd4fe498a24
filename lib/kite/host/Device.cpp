#include "kite/host/Device.h"

#include <cstdlib>

namespace kite {

Device& Device::currentDevice()
{
    static Device s_device;
    return s_device;
}

bool Device::isSystemVersionBelow(double version) const
{
    return std::strtod(m_sSystemVersion.c_str(), nullptr) < version;
}

void Device::setScreenSize(float width, float height)
{
    m_fScreenWidth = width;
    m_fScreenHeight = height;
}

} // namespace kite
