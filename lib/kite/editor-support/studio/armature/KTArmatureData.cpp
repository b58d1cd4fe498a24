/*
 * Keeps an armature's bones in a dictionary under each bone's own name, which must be set before
 * the bone is added.
 */
#include "kite/editor-support/studio/armature/KTArmatureData.h"

#include "kite/editor-support/studio/armature/KTBoneData.h"

namespace kite::extension {

void KTArmatureData::addBoneData(KTBoneData* boneData)
{
    bones.setObject(boneData, boneData->name);
}

KTBoneData* KTArmatureData::getBoneData(const char* boneName)
{
    return static_cast<KTBoneData*>(bones.objectForKey(boneName));
}

} // namespace kite::extension
