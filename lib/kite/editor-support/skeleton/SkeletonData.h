#pragma once
// One loaded skeleton file: its armatures and the pivot table by display
// name. Owns the armatures. Read-only once loaded: armatures built from it
// keep pointers into it.

#include "kite/editor-support/skeleton/Point.h"

#include <map>
#include <string>
#include <vector>

namespace skeleton {

class ArmatureData;

class SkeletonData
{
public:
    SkeletonData() = default;
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;
    virtual ~SkeletonData();
    /// Deletes every armature data and empties the list and the pivots.
    void dispose();

    /// The first armature of that name, or null.
    ArmatureData* getArmatureData(const std::string& armatureName) const;

    std::string name;
    /// Display name → pivot.
    std::map<std::string, Point> pivots;
    /// Owned, in file order.
    std::vector<ArmatureData*> armatures;
};

} // namespace skeleton
