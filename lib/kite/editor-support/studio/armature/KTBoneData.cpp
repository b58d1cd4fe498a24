/*
 * Empties and fills one bone's list of displays; a display's place in it is its display index.
 */
#include "kite/editor-support/studio/armature/KTBoneData.h"

#include "kite/editor-support/studio/armature/KTDisplayData.h"

namespace kite::extension {

bool KTBoneData::init()
{
    displays.removeAllObjects();
    return true;
}

void KTBoneData::addDisplayData(KTDisplayData* displayData)
{
    displays.addObject(displayData);
}

} // namespace kite::extension
