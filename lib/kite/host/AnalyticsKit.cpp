/*
 * Hands out the single call log, built on first use.
 */
#include "kite/host/AnalyticsKit.h"

namespace kite {

AnalyticsKit& AnalyticsKit::sharedInstance()
{
    static AnalyticsKit s_kit;
    return s_kit;
}

} // namespace kite
