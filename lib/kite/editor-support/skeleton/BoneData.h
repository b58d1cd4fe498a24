#pragma once
// The rest pose of one bone.

#include "kite/editor-support/skeleton/DBTransform.h"

#include <cstdint>
#include <string>

namespace skeleton {

class BoneData
{
public:
    std::string name;
    /// Parent bone name; empty for a root bone.
    std::string parent;
    float length = 0;
    /// Armature space, as read.
    DBTransform global;
    /// After reading: relative to the parent bone (global for a root bone or
    /// one whose parent is missing).
    DBTransform transform;
    int32_t scaleMode = 1;
    bool fixedRotation = false;
};

} // namespace skeleton
