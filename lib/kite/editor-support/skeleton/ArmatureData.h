#pragma once
// One armature of a skeleton file: bones (parents first after reading),
// skins and animations. Owns all three.

#include <string>
#include <vector>

namespace skeleton {

class AnimationData;
class BoneData;
class SkinData;

class ArmatureData
{
public:
    ArmatureData() = default;
    ArmatureData(const ArmatureData&) = delete;
    ArmatureData& operator=(const ArmatureData&) = delete;
    virtual ~ArmatureData();
    /// Deletes every bone, skin and animation and empties the lists.
    void dispose();

    /// The first bone of that name, or null.
    BoneData* getBoneData(const std::string& boneName) const;
    /// The first skin of that name; the empty name gives the first skin.
    /// Null when there is none.
    SkinData* getSkinData(const std::string& skinName) const;
    /// Orders the bones by depth (steps up the parent names), so parents
    /// come before their children. A parent name that is no bone of this
    /// armature counts one step; the walk stops after as many steps as there
    /// are bones, so a cycle of parent names (malformed data) ends.
    void sortBoneDataList();

    std::string name;
    std::vector<BoneData*> bones;
    std::vector<SkinData*> skins;
    std::vector<AnimationData*> animations;
};

} // namespace skeleton
