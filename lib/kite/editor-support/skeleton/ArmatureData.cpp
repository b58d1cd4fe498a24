/*
 * Owns the bones, skins and animations of one armature, finds bones and skins by name, and puts
 * parent bones ahead of their children. Parents are linked by name only, so the sort resolves
 * those names itself and has to cope with unknown and circular ones.
 */
#include "kite/editor-support/skeleton/ArmatureData.h"

#include "kite/editor-support/skeleton/AnimationData.h"
#include "kite/editor-support/skeleton/BoneData.h"
#include "kite/editor-support/skeleton/SkinData.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace skeleton {
namespace {

template <typename T>
T* findByName(const std::vector<T*>& items, const std::string& name)
{
    const auto found = std::find_if(items.begin(), items.end(), [&](const T* item) { return item->name == name; });
    return found != items.end() ? *found : nullptr;
}

using DepthAndBone = std::pair<size_t, BoneData*>;

bool sortBone(const DepthAndBone& a, const DepthAndBone& b)
{
    return a.first < b.first;
}

} // namespace

ArmatureData::~ArmatureData()
{
    dispose();
}

void ArmatureData::dispose()
{
    for (BoneData* bone : bones)
        delete bone;
    for (SkinData* skin : skins)
        delete skin;
    for (AnimationData* animation : animations)
        delete animation;
    // Emptying the lists lets the destructor call dispose again without deleting anything twice.
    bones.clear();
    skins.clear();
    animations.clear();
}

BoneData* ArmatureData::getBoneData(const std::string& boneName) const
{
    return findByName(bones, boneName);
}

SkinData* ArmatureData::getSkinData(const std::string& skinName) const
{
    if (skinName.empty())
        return skins.empty() ? nullptr : skins.front();
    return findByName(skins, skinName);
}

void ArmatureData::sortBoneDataList()
{
    // The first bone of each name, as getBoneData finds it.
    std::unordered_map<std::string, const BoneData*> byName;
    // Walking backwards lets earlier bones overwrite later ones of the same name.
    for (auto it = bones.rbegin(); it != bones.rend(); ++it)
        byName[(*it)->name] = *it;

    std::vector<DepthAndBone> sorted;
    sorted.reserve(bones.size());
    for (BoneData* bone : bones) {
        size_t depth = 0;
        const BoneData* at = bone;
        // A bone without a parent has depth 0, its child 1. With two bones naming each other as
        // parent, both stop at depth 2.
        while (at != nullptr && !at->parent.empty() && depth < bones.size()) {
            ++depth;
            const auto parent = byName.find(at->parent);
            at = parent != byName.end() ? parent->second : nullptr;
        }
        sorted.emplace_back(depth, bone);
    }
    // Stable, so bones of equal depth keep their order.
    std::stable_sort(sorted.begin(), sorted.end(), sortBone);
    for (size_t i = 0; i < sorted.size(); ++i)
        bones[i] = sorted[i].second;
}

} // namespace skeleton
