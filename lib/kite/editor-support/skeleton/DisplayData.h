#pragma once
// One display a slot can show: a texture region ("image") or a child
// armature ("armature"), with its offset inside the bone.

#include "kite/editor-support/skeleton/DBTransform.h"
#include "kite/editor-support/skeleton/Point.h"

#include <string>

namespace skeleton {

class DisplayData
{
public:
    /// The region name of an image, the armature name of a child armature.
    std::string name;
    /// "image" or "armature".
    std::string type;
    DBTransform transform;
    /// Registration point in texture pixels, y downwards from the region's top.
    Point pivot;
};

} // namespace skeleton
