/*
 * Manages a texture's contour list; init drops contours added earlier, so it has to run before
 * addContourData.
 */
#include "kite/editor-support/studio/armature/KTTextureData.h"

#include "kite/editor-support/studio/armature/KTContourData.h"

namespace kite::extension {

bool KTTextureData::init()
{
    contours.removeAllObjects();
    return true;
}

void KTTextureData::addContourData(KTContourData* contourData)
{
    contours.addObject(contourData);
}

} // namespace kite::extension
