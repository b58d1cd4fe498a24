/*
 * Turns the display data of a bone into a node and refreshes the node the bone shows. The add
 * functions put a typed copy of the data on the entry and then call the matching create function,
 * which builds from the entry's own data and can therefore also run alone once that data is set.
 * updateDisplay picks its work by the type the bone stores beside the shown node, then moves the
 * entry's collider. The ancestor checks stop an armature from being nested inside itself.
 */
#include "kite/editor-support/studio/armature/KTDisplayFactory.h"

#include "kite/core/particle_nodes/KTParticleSystemQuad.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/editor-support/studio/armature/ArmatureTrack.h"
#include "kite/editor-support/studio/armature/KTArmature.h"
#include "kite/editor-support/studio/armature/KTArmatureData.h"
#include "kite/editor-support/studio/armature/KTArmatureDataManager.h"
#include "kite/editor-support/studio/armature/KTArmatureDisplayData.h"
#include "kite/editor-support/studio/armature/KTBone.h"
#include "kite/editor-support/studio/armature/KTBoneData.h"
#include "kite/editor-support/studio/armature/KTColliderDetector.h"
#include "kite/editor-support/studio/armature/KTDecorativeDisplay.h"
#include "kite/editor-support/studio/armature/KTDisplayManager.h"
#include "kite/editor-support/studio/armature/KTParticleDisplayData.h"
#include "kite/editor-support/studio/armature/KTSkin.h"
#include "kite/editor-support/studio/armature/KTSpriteDisplayData.h"
#include "kite/editor-support/studio/armature/KTTextureData.h"

#include <cmath>
#include <functional>

namespace kite::extension {

namespace {

/// The name without its last extension ("hero/arm.jpg" gives "hero/arm").
std::string withoutExtension(const std::string& name)
{
    // Only the last dot counts: "arm.v2.png" gives "arm.v2". A name without a dot comes back
    // whole.
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

/// Whether match holds for the bone's armature or one that shows it, at any depth.
bool anyAncestor(KTBone* bone, const std::function<bool(KTArmature*)>& match)
{
    // A bone without an armature has no ancestors, so match is not called and the answer is false.
    return bone->getArmature() != nullptr && bone->getArmature()->anyOuterArmature(match);
}

/// A new autoreleased display data of type T copying data, set on decoDisplay.
template <typename T>
void adoptCopy(KTDecorativeDisplay* decoDisplay, KTDisplayData* displayData)
{
    // The caller's data is not put on the entry. Autorelease gives up the creation reference,
    // which leaves the entry's retain to keep the copy alive.
    auto* copy = new T();
    copy->autorelease();
    copy->copy(displayData);
    decoDisplay->setDisplayData(copy);
}

} // namespace

void KTDisplayFactory::addDisplay(KTBone* bone, KTDecorativeDisplay* decoDisplay, KTDisplayData* displayData)
{
    switch (displayData->displayType) {
    case KT_DISPLAY_SPRITE:
        addSpriteDisplay(bone, decoDisplay, displayData);
        break;
    case KT_DISPLAY_ARMATURE:
        addArmatureDisplay(bone, decoDisplay, displayData);
        break;
    case KT_DISPLAY_PARTICLE:
        addParticleDisplay(bone, decoDisplay, displayData);
        break;
    default:
        // Data of another kind is ignored: the entry keeps the data and node it had.
        break;
    }
}

void KTDisplayFactory::createDisplay(KTBone* bone, KTDecorativeDisplay* decoDisplay)
{
    // An entry without data has nothing to build from, and its node is left alone.
    if (decoDisplay->getDisplayData() == nullptr)
        return;
    switch (decoDisplay->getDisplayData()->displayType) {
    case KT_DISPLAY_SPRITE:
        createSpriteDisplay(bone, decoDisplay);
        break;
    case KT_DISPLAY_ARMATURE:
        createArmatureDisplay(bone, decoDisplay);
        break;
    case KT_DISPLAY_PARTICLE:
        createParticleDisplay(bone, decoDisplay);
        break;
    default:
        break;
    }
}

void KTDisplayFactory::updateDisplay(KTBone* bone, float dt, bool dirty)
{
    KTNode* display = bone->getDisplayRenderNode();
    if (display == nullptr)
        return;
    switch (bone->getDisplayRenderNodeType()) {
    case KT_DISPLAY_SPRITE:
        // A skin composes its transform when it is read (see KTSkin).
        break;
    case KT_DISPLAY_PARTICLE:
        // The cast is unchecked. It relies on the display manager taking node and type from the
        // same entry, where a particle system is paired with particle data.
        updateParticleDisplay(bone, static_cast<KTParticleSystemQuad*>(display), dt);
        break;
    case KT_DISPLAY_ARMATURE:
        display->sortAllChildren();
        // The nested armature gets the same dt as the bone, so both advance together.
        display->update(dt);
        break;
    default:
        // A plain node's own position and scale are not overwritten; the bone's pose is handed
        // over separately.
        display->setAdditionalTransform(bone->nodeToArmatureTransform());
        break;
    }

    if (!dirty || !KTDecorativeDisplay::anyHoldsColliderDetector())
        return;
    KTDecorativeDisplay* decoDisplay = bone->getShownDecorativeDisplay();
    KTColliderDetector* detector = decoDisplay != nullptr ? decoDisplay->getColliderDetector() : nullptr;
    if (detector == nullptr)
        return;
    // The collider's origin is the display's anchor, so the translation is replaced by the
    // transformed anchor point. With a pure shift of (100, 50) and an anchor at (10, 5), tx and ty
    // become 110 and 55. Rotation and scale stay. The armature's transform is applied last and
    // takes the result into the space of the armature's parent.
    KTAffineTransform t = display->nodeToParentTransform();
    const KTPoint anchor = __KTPointApplyAffineTransform(display->getAnchorPointInPoints(), t);
    t.tx = anchor.x;
    t.ty = anchor.y;
    if (bone->getArmature() != nullptr)
        t = KTAffineTransformConcat(t, bone->getArmature()->nodeToParentTransform());
    detector->updateTransform(t);
}

void KTDisplayFactory::addSpriteDisplay(KTBone* bone, KTDecorativeDisplay* decoDisplay, KTDisplayData* displayData)
{
    // The copy must come first, because createSpriteDisplay casts the entry's data to
    // KTSpriteDisplayData without a check.
    adoptCopy<KTSpriteDisplayData>(decoDisplay, displayData);
    createSpriteDisplay(bone, decoDisplay);
}

void KTDisplayFactory::createSpriteDisplay(KTBone* bone, KTDecorativeDisplay* decoDisplay)
{
    auto* displayData = static_cast<KTSpriteDisplayData*>(decoDisplay->getDisplayData());
    // Sprite frames are always looked up under the ".png" name, whatever
    // image the editor named.
    const std::string textureName = withoutExtension(displayData->displayName);
    // "arm.jpg" asks for the frame "arm.png"; an empty name gives a skin without a frame lookup.
    KTSkin* skin = textureName.empty() ? KTSkin::create() : KTSkin::createWithSpriteFrameName((textureName + ".png").c_str());
    // Set before the null test, so a failed lookup also clears the node the entry had. The entry
    // itself stays, with its data.
    decoDisplay->setDisplay(skin);
    if (skin == nullptr) {
        KTLog("armature: no sprite frame %s.png for bone %s", textureName.c_str(), bone->getName().c_str());
        return;
    }
    skin->setBone(bone);
    initSpriteDisplay(bone, decoDisplay, displayData->displayName.c_str(), skin);
    KTArmature* armature = bone->getArmature();
    if (armature == nullptr)
        return;
    // Older files keep the skin at the bone's own pose.
    KTArmatureData* armatureData = armature->getArmatureData();
    // An armature without data is treated like an older file.
    if (armatureData != nullptr && armatureData->version >= kVersionCombined)
        skin->setSkinData(displayData->skin);
    else
        skin->setSkinData(*bone->getBoneData());
}

void KTDisplayFactory::initSpriteDisplay(KTBone* bone, KTDecorativeDisplay* decoDisplay, const char* displayName,
                                         KTSkin* skin)
{
    const std::string textureName = withoutExtension(displayName != nullptr ? displayName : "");
    // Texture data is stored under the name without extension. When there is none, the skin keeps
    // its anchor and no detector is made.
    KTTextureData* textureData =
        KTArmatureDataManager::sharedArmatureDataManager()->getTextureData(textureName.c_str());
    if (textureData == nullptr)
        return;
    skin->setAnchorPoint(KTPoint(textureData->pivotX, textureData->pivotY));
    // A sprite without contours gets no detector, which keeps it out of the count that
    // updateDisplay tests before it does collider work.
    if (textureData->contours.count() == 0)
        return;
    KTColliderDetector* detector = KTColliderDetector::create(bone);
    detector->addContourDataList(&textureData->contours);
    decoDisplay->setColliderDetector(detector);
}

void KTDisplayFactory::addArmatureDisplay(KTBone* bone, KTDecorativeDisplay* decoDisplay, KTDisplayData* displayData)
{
    adoptCopy<KTArmatureDisplayData>(decoDisplay, displayData);
    createArmatureDisplay(bone, decoDisplay);
}

void KTDisplayFactory::createArmatureDisplay(KTBone* bone, KTDecorativeDisplay* decoDisplay)
{
    // The reference stays valid below because only the entry's node is replaced, not its data. As
    // an example of the check, "hero" shows "arm" and a bone of "arm" names "hero": the walk
    // outward from "arm" meets "hero", and the display is refused.
    const std::string& name = decoDisplay->getDisplayData()->displayName;
    // Files are untrusted: an armature that shows itself, directly or
    // through others, would build itself for ever.
    if (isOwnAncestor(bone, name)) {
        KTLog("armature: %s cannot show itself on bone %s; display refused", name.c_str(), bone->getName().c_str());
        decoDisplay->setDisplay(nullptr);
        return;
    }
    decoDisplay->setDisplay(KTArmature::create(name.c_str(), bone));
}

void KTDisplayFactory::addParticleDisplay(KTBone* bone, KTDecorativeDisplay* decoDisplay, KTDisplayData* displayData)
{
    adoptCopy<KTParticleDisplayData>(decoDisplay, displayData);
    createParticleDisplay(bone, decoDisplay);
}

void KTDisplayFactory::createParticleDisplay(KTBone* bone, KTDecorativeDisplay* decoDisplay)
{
    KTParticleSystemQuad* system = KTParticleSystemQuad::create(decoDisplay->getDisplayData()->displayName.c_str());
    // A system that could not be created is still set, as null, which clears the earlier node.
    if (system != nullptr)
        adoptParticleSystem(bone, system);
    decoDisplay->setDisplay(system);
}

void KTDisplayFactory::adoptParticleSystem(KTBone* bone, KTParticleSystemQuad* system)
{
    // Removal comes first because it needs the old parent link, which setParent overwrites.
    system->removeFromParentAndCleanup(true);
    if (bone->getArmature() != nullptr)
        system->setParent(bone->getArmature());
}

void KTDisplayFactory::updateParticleDisplay(KTBone* bone, KTParticleSystemQuad* system, float dt)
{
    // Position and scale only: a particle system is not skewed.
    const KTAffineTransform t = bone->nodeToArmatureTransform();
    system->setPosition(KTPoint(t.tx, t.ty));
    // The scale is the length of each transformed axis, so rotation and mirroring are lost: a
    // quarter turn at double size has a = 0 and b = 2 and gives 2, and a = -1 with b = 0 gives 1.
    system->setScaleX(std::sqrt(t.a * t.a + t.b * t.b));
    system->setScaleY(std::sqrt(t.c * t.c + t.d * t.d));
    system->update(dt);
}

// Compares objects, so another armature of the same name is not an ancestor here. The overload by
// name serves createArmatureDisplay, which has to decide before any object exists.
bool KTDisplayFactory::isOwnAncestor(KTBone* bone, KTArmature* armature)
{
    // The outer bone links may have been cut by a script while the displays
    // still show each other, so those are followed too.
    return anyAncestor(bone, [armature](KTArmature* a) { return a == armature; }) ||
           (bone->getArmature() != nullptr && armature->showsAtAnyDepth(bone->getArmature()));
}

bool KTDisplayFactory::isOwnAncestor(KTBone* bone, const std::string& armatureName)
{
    return anyAncestor(bone, [&armatureName](KTArmature* a) { return a->getName() == armatureName; });
}

} // namespace kite::extension
