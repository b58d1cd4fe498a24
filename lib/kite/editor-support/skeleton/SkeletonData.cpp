/*
 * Frees the armature data a skeleton holds and finds one by an exact, linear name search.
 */
#include "kite/editor-support/skeleton/SkeletonData.h"

#include "kite/editor-support/skeleton/ArmatureData.h"

#include <algorithm>

namespace skeleton {

SkeletonData::~SkeletonData()
{
    dispose();
}

void SkeletonData::dispose()
{
    for (ArmatureData* armature : armatures)
        delete armature;
    // Clearing drops the freed pointers, so the destructor deletes nothing twice after an explicit
    // dispose.
    armatures.clear();
    pivots.clear();
}

ArmatureData* SkeletonData::getArmatureData(const std::string& armatureName) const
{
    const auto found = std::find_if(armatures.begin(), armatures.end(),
                                    [&](const ArmatureData* armature) { return armature->name == armatureName; });
    return found != armatures.end() ? *found : nullptr;
}

} // namespace skeleton
