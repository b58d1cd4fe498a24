/*
 * Keeps skeleton data and texture atlases by name, owning both, and builds armatures from them.
 * buildArmature creates the bones, then buildSlot and buildDisplay fill in the slots of one skin;
 * a display that is itself an armature leads back into buildArmature, with m_building bounding
 * that recursion. The current data and atlas names are members that buildDisplay reads, so they
 * must be set before slots are built and restored after a nested build. The create methods here
 * return null, so real objects have to come from overrides.
 */
#include "kite/editor-support/skeleton/BaseFactory.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/editor-support/skeleton/Animation.h"
#include "kite/editor-support/skeleton/ArmatureData.h"
#include "kite/editor-support/skeleton/Armature.h"
#include "kite/editor-support/skeleton/Bone.h"
#include "kite/editor-support/skeleton/BoneData.h"
#include "kite/editor-support/skeleton/ConstValues.h"
#include "kite/editor-support/skeleton/DisplayData.h"
#include "kite/editor-support/skeleton/ITextureAtlas.h"
#include "kite/editor-support/skeleton/SkeletonData.h"
#include "kite/editor-support/skeleton/SkinData.h"
#include "kite/editor-support/skeleton/Slot.h"
#include "kite/editor-support/skeleton/SlotData.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace skeleton {
namespace {

void deleteEntry(SkeletonData* data)
{
    delete data;
}

// An atlas is disposed before it is deleted. The two overloads let the registry templates below
// serve both kinds of entry.
void deleteEntry(ITextureAtlas* atlas)
{
    atlas->dispose();
    delete atlas;
}

template <typename T>
T* find(const std::map<std::string, T*>& registry, const std::string& name)
{
    const auto found = registry.find(name);
    return found != registry.end() ? found->second : nullptr;
}

/// Stores item under key, deleting what the key held. The same item under
/// a second key would be deleted twice: refused.
template <typename T>
void store(std::map<std::string, T*>& registry, const std::string& key, T* item, const char* alreadyRegistered)
{
    // The check runs before the registry is touched, so a refused item leaves it unchanged.
    for (const auto& entry : registry)
        if (entry.second == item && entry.first != key)
            throw std::invalid_argument(alreadyRegistered);
    T*& slot = registry[key];
    // Registering the same item again under its own key keeps it; only a different item replaces
    // and deletes the old one.
    if (slot != nullptr && slot != item)
        deleteEntry(slot);
    slot = item;
}

template <typename T>
void remove(std::map<std::string, T*>& registry, const std::string& name)
{
    const auto found = registry.find(name);
    if (found == registry.end())
        return;
    T* item = found->second;
    // The entry goes before the item is deleted, so the registry never holds a pointer to a
    // deleted object.
    registry.erase(found);
    deleteEntry(item);
}

// With deleteData false the pointers are only dropped, and whoever else holds the items has to
// delete them.
template <typename T>
void clear(std::map<std::string, T*>& registry, bool deleteData)
{
    std::map<std::string, T*> items;
    items.swap(registry);
    if (deleteData)
        for (auto& entry : items)
            deleteEntry(entry.second);
}

} // namespace

BaseFactory::~BaseFactory()
{
    // dispose is virtual; the base's version runs here as from any destructor.
    BaseFactory::dispose(true);
}

void BaseFactory::dispose(bool deleteData)
{
    clear(m_dataDic, deleteData);
    clear(m_textureAtlasDic, deleteData);
    m_currentDataName.clear();
    m_currentTextureAtlasName.clear();
}

Object* BaseFactory::createDisplay(ITextureAtlas*, const std::string&, float, float)
{
    return nullptr;
}

bool BaseFactory::hasSkeletonData(const std::string& name) const
{
    return m_dataDic.count(name) != 0;
}

bool BaseFactory::hasTextureAtlas(const std::string& name) const
{
    return m_textureAtlasDic.count(name) != 0;
}

SkeletonData* BaseFactory::getSkeletonData(const std::string& name) const
{
    return find(m_dataDic, name);
}

void BaseFactory::addSkeletonData(SkeletonData* data, const std::string& name)
{
    if (data == nullptr)
        throw std::invalid_argument("data is null");
    // An explicit name wins over the data's own. If this method throws, nothing was stored and the
    // caller still owns the data.
    const std::string& key = name.empty() ? data->name : name;
    if (key.empty())
        throw std::invalid_argument("Unnamed data!");
    store(m_dataDic, key, data, "data is already registered");
}

void BaseFactory::removeSkeletonData(const std::string& name)
{
    remove(m_dataDic, name);
}

ITextureAtlas* BaseFactory::getTextureAtlas(const std::string& name) const
{
    return find(m_textureAtlasDic, name);
}

void BaseFactory::addTextureAtlas(ITextureAtlas* atlas, const std::string& name)
{
    if (atlas == nullptr)
        throw std::invalid_argument("textureAtlas is null");
    const std::string& key = name.empty() ? atlas->getName() : name;
    if (key.empty())
        throw std::invalid_argument("Unnamed data!");
    store(m_textureAtlasDic, key, atlas, "textureAtlas is already registered");
}

void BaseFactory::removeTextureAtlas(const std::string& name)
{
    remove(m_textureAtlasDic, name);
}

Object* BaseFactory::createTextureDisplay(const std::string& textureName, const std::string& atlasName,
                                          float pivotX, float pivotY)
{
    ITextureAtlas* atlas = atlasName.empty() ? nullptr : getTextureAtlas(atlasName);
    if (atlas == nullptr)
        return nullptr;
    // One missing pivot coordinate replaces both: a call with 10 and NaN loses the 10. The pair
    // comes from the skeleton data registered under the atlas's name, or is 0, 0 when that has no
    // entry for the texture.
    if (isNotNumber(pivotX) || isNotNumber(pivotY)) {
        pivotX = pivotY = 0;
        if (const SkeletonData* data = getSkeletonData(atlasName)) {
            const auto pivot = data->pivots.find(textureName);
            if (pivot != data->pivots.end()) {
                pivotX = pivot->second.x;
                pivotY = pivot->second.y;
            }
        }
    }
    return createDisplay(atlas, textureName, pivotX, pivotY);
}

Armature* BaseFactory::createArmature()
{
    return nullptr;
}

Slot* BaseFactory::createSlot()
{
    return nullptr;
}

Armature* BaseFactory::buildArmature(const std::string& armatureName, const std::string& animationName,
                                     const std::string& skeletonName, const std::string& textureAtlasName,
                                     const std::string& skinName)
{
    const SkeletonData* data = skeletonName.empty() ? nullptr : getSkeletonData(skeletonName);
    const ArmatureData* armatureData = data != nullptr ? data->getArmatureData(armatureName) : nullptr;
    if (armatureData == nullptr)
        return nullptr;
    // An armature without the wanted skin is not built at all, as its slots come from the skin.
    const SkinData* skin = armatureData->getSkinData(skinName);
    if (skin == nullptr)
        return nullptr;
    const std::string key = skeletonName + "/" + armatureName;
    // The set holds the armatures whose slots are being built. If A shows B and B shows A, the
    // inner request for A finds its key here and returns null, which leaves that display empty.
    if (m_building.count(key) != 0 || m_building.size() >= static_cast<size_t>(kMaxArmatureNesting)) {
        kite::KTLog("skeleton: armature \"%s\" is shown inside itself or nested too deep: left out", key.c_str());
        return nullptr;
    }
    // Set only after the checks above, so a refused build leaves the names alone.
    m_currentDataName = skeletonName;
    m_currentTextureAtlasName = textureAtlasName.empty() ? skeletonName : textureAtlasName;
    // Held by a unique_ptr until the end, so an exception on the way deletes the half-built
    // armature with the bones it already owns.
    std::unique_ptr<Armature> armature(createArmature());
    if (armature == nullptr)
        return nullptr;
    armature->name = armatureName;
    for (const BoneData* boneData : armatureData->bones) {
        auto* bone = new Bone();
        bone->name = boneData->name;
        bone->fixedRotation = boneData->fixedRotation;
        bone->scaleMode = boneData->scaleMode;
        bone->origin = boneData->transform;
        // The parent must exist both in the data and as a live bone. Otherwise the bone goes to
        // the top level, where addBone would throw for an unknown name.
        const bool hasParent = armatureData->getBoneData(boneData->parent) != nullptr;
        // Parents come first in the data, so the parent bone exists already.
        armature->addBone(bone, hasParent && armature->getBone(boneData->parent) != nullptr ? boneData->parent : "");
    }
    // animationName may name another armature of the same data. Its first skin only tells
    // buildDisplay which animation name to hand to child armatures; this armature's own clips come
    // from armatureData.
    const ArmatureData* animationArmature = !animationName.empty() && animationName != armatureName
                                                ? data->getArmatureData(animationName)
                                                : nullptr;
    const SkinData* animationSkin = animationArmature != nullptr && !animationArmature->skins.empty()
                                        ? animationArmature->skins.front()
                                        : nullptr;
    armature->getAnimation()->setAnimationDataList(armatureData->animations);

    // Marked just around the slot loop, the part that can come back into buildArmature.
    m_building.insert(key);
    for (const SlotData* slotData : skin->slots) {
        Bone* bone = armature->getBone(slotData->parent);
        // Skipped before the slot is built, so no slot is left without an owner.
        if (bone == nullptr)
            continue;
        if (Slot* slot = buildSlot(*slotData, animationSkin))
            bone->addChild(slot);
    }
    m_building.erase(key);

    // Bones are updated from the end, parents first, and the slots after them, so the armature is
    // in position before its first step. The loops use copies, which stay valid if an update
    // changes the lists.
    const std::vector<Bone*> bones = armature->getBoneList();
    for (auto bone = bones.rbegin(); bone != bones.rend(); ++bone)
        (*bone)->update();
    const std::vector<Slot*> slots = armature->getSlotList();
    for (auto slot = slots.rbegin(); slot != slots.rend(); ++slot)
        (*slot)->update();
    armature->updateSlotsZOrder();
    return armature.release();
}

Slot* BaseFactory::buildSlot(const SlotData& slotData, const SkinData* animationSkin)
{
    Slot* slot = createSlot();
    if (slot == nullptr)
        return nullptr;
    slot->name = slotData.name;
    slot->setBlendMode(slotData.blendMode);
    slot->originZOrder = slotData.zOrder;
    slot->displayDataList = slotData.displays;
    // Each display keeps the index of its data. One that could not be built stays null instead of
    // shifting the later ones.
    std::vector<Object*> displays(slotData.displays.size(), nullptr);
    // Counts down without going below zero: three displays give 2, 1, 0, and an empty list gives
    // no pass.
    for (size_t index = displays.size(); index-- > 0;)
        displays[index] = buildDisplay(slotData, index, animationSkin);
    slot->setDisplayList(displays);
    // Selects the first display, so the list has to be set before this call.
    slot->changeDisplay(0);
    return slot;
}

Object* BaseFactory::buildDisplay(const SlotData& slotData, size_t index, const SkinData* animationSkin)
{
    const DisplayData& display = *slotData.displays[index];
    if (display.type != ConstValues::DISPLAY_TYPE_ARMATURE)
        return createDisplay(getTextureAtlas(m_currentTextureAtlasName), display.name, display.pivot.x,
                             display.pivot.y);
    // The child's animation name is taken from the slot of the same name in the animation skin, at
    // the same index. For index 1 of a slot that has only one display there, the name stays empty.
    std::string childAnimation;
    if (animationSkin != nullptr)
        for (const SlotData* animationSlot : animationSkin->slots)
            if (animationSlot->name == slotData.name) {
                if (index < animationSlot->displays.size())
                    childAnimation = animationSlot->displays[index]->name;
                break;
            }
    // The nested build changes the current names to the same values.
    const std::string dataName = m_currentDataName;
    // Both names are copied because buildArmature takes references and assigns the members while
    // it runs. They are put back afterwards for the displays and slots still to be built.
    const std::string atlasName = m_currentTextureAtlasName;
    Armature* child = buildArmature(display.name, childAnimation, dataName, atlasName);
    m_currentDataName = dataName;
    m_currentTextureAtlasName = atlasName;
    return child;
}

} // namespace skeleton
