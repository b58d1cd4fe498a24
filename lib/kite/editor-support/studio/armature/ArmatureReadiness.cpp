/*
 * Gates a call on the caller's init flag: the flag is returned unchanged, and only false is
 * logged.
 */
#include "kite/editor-support/studio/armature/ArmatureReadiness.h"

#include "kite/core/platform/ios/KTCommon.h"

namespace kite::extension {

bool readyOrLogged(bool initialised, const char* className, const char* operation)
{
    if (!initialised)
        KTLog("%s: %s skipped: made without init", className, operation);
    return initialised;
}

} // namespace kite::extension
