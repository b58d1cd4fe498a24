/*
 * Fills and reads one bone's key frame track; frames stay in the order they were added, since
 * nothing here sorts them or checks an index.
 */
#include "kite/editor-support/studio/armature/KTMovementBoneData.h"

#include "kite/editor-support/studio/armature/KTFrameData.h"

namespace kite::extension {

bool KTMovementBoneData::init()
{
    frames.removeAllObjects();
    return true;
}

void KTMovementBoneData::addFrameData(KTFrameData* frameData)
{
    frames.addObject(frameData);
}

KTFrameData* KTMovementBoneData::getFrameData(int index)
{
    return static_cast<KTFrameData*>(frames.objectAtIndex(static_cast<unsigned int>(index)));
}

} // namespace kite::extension
