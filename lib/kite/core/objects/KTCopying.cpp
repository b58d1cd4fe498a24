/*
 * Gives null as the default copy; a copyable class overrides it.
 */
#include "kite/core/objects/KTCopying.h"

namespace kite {

KTObject* KTCopying::copyWithZone(KTZone*)
{
    return nullptr;
}

} // namespace kite
