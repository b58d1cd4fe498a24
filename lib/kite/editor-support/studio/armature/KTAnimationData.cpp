/*
 * Pairs a dictionary for lookup by name with a list that keeps the order of adding.
 */
#include "kite/editor-support/studio/armature/KTAnimationData.h"

#include "kite/editor-support/studio/armature/KTMovementData.h"

namespace kite::extension {

void KTAnimationData::addMovement(KTMovementData* movData)
{
    // The name becomes the key here, so it must be set before the call.
    movements.setObject(movData, movData->name);
    movementNames.push_back(movData->name);
}

KTMovementData* KTAnimationData::getMovement(const char* movementName)
{
    return static_cast<KTMovementData*>(movements.objectForKey(movementName));
}

int KTAnimationData::getMovementCount()
{
    return static_cast<int>(movements.count());
}

} // namespace kite::extension
