/*
 * Builds a contour's vertex list; each added point becomes a new autoreleased object, so the
 * list's own reference is what keeps it.
 */
#include "kite/editor-support/studio/armature/KTContourData.h"

#include "kite/core/objects/KTGeometry.h"
#include "kite/editor-support/studio/armature/KTContourVertex2.h"

namespace kite::extension {

bool KTContourData::init()
{
    vertices.removeAllObjects();
    return true;
}

void KTContourData::addVertex(const KTPoint& vertex)
{
    auto* vertex2 = new KTContourVertex2(vertex.x, vertex.y);
    vertex2->autorelease();
    vertices.addObject(vertex2);
}

} // namespace kite::extension
