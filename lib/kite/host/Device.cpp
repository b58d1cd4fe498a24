/*
 * Holds the process-wide device record, which starts with the host's name.
 */
#include "kite/host/Device.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace kite {

Device::Device()
{
    // The zeroed spare byte keeps the name terminated even if gethostname cuts it short.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof(name) - 1) == 0)
        m_sName = name;
}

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
