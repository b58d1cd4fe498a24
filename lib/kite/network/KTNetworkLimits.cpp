/*
 * Holds the one process-wide limits object, built on first use.
 */
#include "kite/network/KTNetworkLimits.h"

namespace kite {

KTNetworkLimits* KTNetworkLimits::sharedLimits()
{
    static KTNetworkLimits s_limits;
    return &s_limits;
}

} // namespace kite
