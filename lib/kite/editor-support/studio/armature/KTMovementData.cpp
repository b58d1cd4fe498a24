/*
 * Keeps a movement's tracks in a dictionary keyed by each track's own name, so the name has to be
 * set before the track is added.
 */
#include "kite/editor-support/studio/armature/KTMovementData.h"

#include "kite/editor-support/studio/armature/KTMovementBoneData.h"

namespace kite::extension {

void KTMovementData::addMovementBoneData(KTMovementBoneData* movBoneData)
{
    movementBones.setObject(movBoneData, movBoneData->name);
}

KTMovementBoneData* KTMovementData::getMovementBoneData(const char* boneName)
{
    return static_cast<KTMovementBoneData*>(movementBones.objectForKey(boneName));
}

} // namespace kite::extension
