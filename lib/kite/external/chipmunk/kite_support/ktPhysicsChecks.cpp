/*
 * Logs a failed check and hands its result back, so callers can branch on it.
 */
#include "kite/external/chipmunk/kite_support/ktPhysicsChecks.h"

#include "kite/core/platform/ios/KTCommon.h"

namespace kite {

bool ktPhysicsAccept(bool ok, const char* operation, const char* reason)
{
    if (!ok)
        KTLog("Physics: %s refused: %s", operation, reason);
    return ok;
}

} // namespace kite
