/*
 * Refuses each ETC file with a log line, leaving the texture name and size at zero.
 */
#include "kite/core/gl/KTTextureETC.h"

#include "kite/core/platform/ios/KTCommon.h"

namespace kite {

KTTextureETC::KTTextureETC() : m_uName(0), m_uWidth(0), m_uHeight(0)
{
}

bool KTTextureETC::initWithFile(const char* path)
{
    KTLog("KTTextureETC: ETC textures are not supported (%s)", path ? path : "(null)");
    return false;
}

} // namespace kite
