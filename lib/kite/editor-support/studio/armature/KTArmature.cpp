#include "kite/editor-support/studio/armature/KTArmature.h"

#include "kite/core/gl/KTDrawingPrimitives.h"
#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTQuadBatcher.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureAtlas.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/editor-support/studio/armature/ArmatureAtlases.h"
#include "kite/editor-support/studio/armature/ArmatureReadiness.h"
#include "kite/editor-support/studio/armature/KTAnimationData.h"
#include "kite/editor-support/studio/armature/KTArmatureAnimation.h"
#include "kite/editor-support/studio/armature/KTArmatureData.h"
#include "kite/editor-support/studio/armature/KTArmatureDataManager.h"
#include "kite/editor-support/studio/armature/KTBatchNode.h"
#include "kite/editor-support/studio/armature/KTBone.h"
#include "kite/editor-support/studio/armature/KTBoneData.h"
#include "kite/editor-support/studio/armature/KTColliderBody.h"
#include "kite/editor-support/studio/armature/KTContourVertex2.h"
#include "kite/editor-support/studio/armature/KTDecorativeDisplay.h"
#include "kite/editor-support/studio/armature/KTDisplayData.h"
#include "kite/editor-support/studio/armature/KTDisplayFactory.h"
#include "kite/editor-support/studio/armature/KTDisplayManager.h"
#include "kite/editor-support/studio/armature/KTFrameData.h"
#include "kite/editor-support/studio/armature/KTMovementBoneData.h"
#include "kite/editor-support/studio/armature/KTMovementData.h"
#include "kite/editor-support/studio/armature/KTSkin.h"
#include "kite/editor-support/studio/armature/KTTween.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_set>
#include <vector>

namespace kite::extension {

namespace {

constexpr const char* kNewArmatureName = "new_armature";
constexpr float kRadiansPerDegree = 0.017453292f;
/// How far ahead of its update a bone is asked for.
constexpr size_t kBonesAhead = 4;
/// Armatures shown in bones of armatures: a malformed file's loop of them
/// ends the walk out here.
constexpr int kMaxNesting = 64;

/// Whether a child is a bone. An armature's children are nearly all of one
/// class: the class of the last bone found answers before dynamic_cast.
class BoneTest
{
public:
    KTBone* operator()(KTNode* node)
    {
        if (m_pBoneClass != nullptr && typeid(*node) == *m_pBoneClass)
            return static_cast<KTBone*>(node);
        auto* bone = dynamic_cast<KTBone*>(node);
        if (bone != nullptr)
            m_pBoneClass = &typeid(*node);
        return bone;
    }

private:
    const std::type_info* m_pBoneClass = nullptr;
};

bool isDefaultBlend(const ktBlendFunc& func)
{
    return func.src == GL_ONE && func.dst == GL_ONE_MINUS_SRC_ALPHA;
}

/// A new dictionary or array in slot, releasing what it held.
template <typename T>
void replaceWithNew(T*& slot)
{
    if (slot != nullptr)
        slot->release();
    slot = new T();
}

/// The armatures among the displays of bone, current or not.
void pushShownArmatures(KTBone* bone, std::vector<KTArmature*>& pending)
{
    if (bone->getChildArmature() != nullptr)
        pending.push_back(bone->getChildArmature());
    KTDisplayManager* manager = bone->getDisplayManager();
    KTArray* displays = manager != nullptr ? manager->getDecorativeDisplayList() : nullptr;
    for (unsigned int i = 0; displays != nullptr && i < displays->count(); ++i) {
        KTNode* node = static_cast<KTDecorativeDisplay*>(displays->objectAtIndex(i))->getDisplay();
        if (auto* armature = dynamic_cast<KTArmature*>(node))
            pending.push_back(armature);
    }
}

/// Whether target is among pending or shown by them, at any depth.
bool anyShows(std::vector<KTArmature*> pending, KTArmature* target)
{
    std::unordered_set<KTArmature*> seen;
    while (!pending.empty()) {
        KTArmature* armature = pending.back();
        pending.pop_back();
        if (armature == target)
            return true;
        if (!seen.insert(armature).second || armature->getChildren() == nullptr)
            continue;
        KTArray* children = armature->getChildren();
        for (unsigned int i = 0; i < children->count(); ++i)
            if (auto* bone = dynamic_cast<KTBone*>(children->objectAtIndex(i)))
                pushShownArmatures(bone, pending);
    }
    return false;
}

} // namespace

KTArmature* KTArmature::create()
{
    return create(nullptr);
}

KTArmature* KTArmature::create(const char* name)
{
    auto* armature = new KTArmature();
    return ktAutoreleasedIf(armature, armature->init(name));
}

KTArmature* KTArmature::create(const char* name, KTBone* parentBone)
{
    auto* armature = new KTArmature();
    return ktAutoreleasedIf(armature, armature->init(name, parentBone));
}

KTArmature::KTArmature() = default;

KTArmature::~KTArmature()
{
    releaseParticleParents();
    if (m_pBoneDic != nullptr)
        m_pBoneDic->release();
    clearTopBones();
    if (m_pAnimation != nullptr)
        m_pAnimation->release();
    if (m_pTextureAtlasDic != nullptr)
        m_pTextureAtlasDic->release();
    if (m_pArmatureData != nullptr)
        m_pArmatureData->release();
}

void KTArmature::setArmatureData(KTArmatureData* data)
{
    ktAssignRetained(m_pArmatureData, data);
}

void KTArmature::releaseParticleParents()
{
    KTDICT_FOREACH(m_pBoneDic, element)
    {
        KTArray* displays = static_cast<KTBone*>(element->getObject())->getDisplayManager()->getDecorativeDisplayList();
        for (unsigned int i = 0; displays != nullptr && i < displays->count(); ++i) {
            KTNode* node = static_cast<KTDecorativeDisplay*>(displays->objectAtIndex(i))->getDisplay();
            if (node != nullptr && node->getParent() == this)
                node->setParent(nullptr);
        }
    }
}

bool KTArmature::init()
{
    return init(nullptr);
}

bool KTArmature::init(const char* name, KTBone* parentBone)
{
    m_pParentBone = parentBone;
    return init(name);
}

bool KTArmature::init(const char* name)
{
    KTNode::init();
    removeAllChildren();

    if (m_pAnimation != nullptr)
        m_pAnimation->release();
    m_pAnimation = new KTArmatureAnimation();
    m_pAnimation->init(this);
    replaceWithNew(m_pBoneDic);
    clearTopBones();
    replaceWithNew(m_pTextureAtlasDic);

    m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    m_strName = name != nullptr ? name : "";
    KTArmatureDataManager* manager = KTArmatureDataManager::sharedArmatureDataManager();

    if (!m_strName.empty()) {
        setArmatureData(manager->getArmatureData(m_strName.c_str()));
        if (m_pArmatureData == nullptr) {
            KTLog("armature: no armature data named %s", m_strName.c_str());
            return false;
        }
        m_pAnimation->setAnimationData(manager->getAnimationData(m_strName.c_str()));
        KTDICT_FOREACH(&m_pArmatureData->bones, element)
        {
            createBone(static_cast<KTBoneData*>(element->getObject())->name.c_str());
        }
        poseAtFirstFrame();
        update(0);
        updateOffsetPoint();
    } else {
        m_strName = kNewArmatureName;
        auto* armatureData = new KTArmatureData();
        armatureData->name = m_strName;
        manager->addArmatureData(m_strName.c_str(), armatureData);
        setArmatureData(armatureData);
        armatureData->release();

        auto* animationData = new KTAnimationData();
        animationData->name = m_strName;
        manager->addAnimationData(m_strName.c_str(), animationData);
        animationData->release();
        m_pAnimation->setAnimationData(animationData);
    }

    setShaderProgram(KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionTextureColor"));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void KTArmature::poseAtFirstFrame()
{
    KTAnimationData* animationData = m_pAnimation->getAnimationData();
    if (animationData == nullptr || animationData->movementNames.empty())
        return;
    KTMovementData* movement = animationData->getMovement(animationData->movementNames.front().c_str());
    if (movement == nullptr)
        return;
    KTDICT_FOREACH(m_pBoneDic, element)
    {
        auto* bone = static_cast<KTBone*>(element->getObject());
        KTMovementBoneData* track = movement->getMovementBoneData(bone->getName().c_str());
        if (track == nullptr || track->frames.count() == 0)
            continue;
        KTFrameData* frame = track->getFrameData(0);
        bone->getTweenData()->copy(frame);
        bone->changeDisplayWithIndex(frame->displayIndex, false);
    }
}

KTBone* KTArmature::createBone(const char* boneName)
{
    if (KTBone* existing = getBone(boneName))
        return existing;
    KTBoneData* boneData = m_pArmatureData->getBoneData(boneName);
    if (boneData == nullptr)
        return nullptr;

    m_bonesInCreation.insert(boneName);
    std::string parentName = boneData->parentName;
    if (!parentName.empty() && m_bonesInCreation.count(parentName) != 0) {
        KTLog("armature: the parents of bone %s in %s loop; it becomes a top bone", boneName, m_strName.c_str());
        parentName.clear();
    }
    if (!parentName.empty())
        createBone(parentName.c_str());
    KTBone* bone = KTBone::create(boneName);
    addBone(bone, parentName.c_str());
    m_bonesInCreation.erase(boneName);

    bone->setBoneData(boneData);
    bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
    return bone;
}

void KTArmature::addBone(KTBone* bone, const char* parentName)
{
    if (bone == nullptr)
        return;
    if (bone->showsAtAnyDepth(this) || boneShowsAtAnyDepth(bone, this)) {
        KTLog("armature: bone %s shows %s; it cannot join it", bone->getName().c_str(), m_strName.c_str());
        return;
    }
    KTBone* parent = parentName != nullptr && parentName[0] != '\0' ? getBone(parentName) : nullptr;
    if (parent != nullptr)
        parent->addChildBone(bone);
    else
        addTopBone(bone);
    bone->setArmature(this);
    m_pBoneDic->setObject(bone, bone->getName());
    addChild(bone);
}

void KTArmature::addTopBone(KTBone* bone)
{
    bone->retain();
    m_topBones.push_back(bone);
    KTBone::treeChanged();
}

void KTArmature::removeTopBone(KTBone* bone)
{
    const auto found = std::find(m_topBones.begin(), m_topBones.end(), bone);
    if (found == m_topBones.end())
        return;
    m_topBones.erase(found);
    KTBone::treeChanged();
    bone->release();
}

void KTArmature::clearTopBones()
{
    // Each leaves the list before it is released.
    while (!m_topBones.empty()) {
        KTBone* bone = m_topBones.back();
        m_topBones.pop_back();
        KTBone::treeChanged();
        bone->release();
    }
}

KTBone* KTArmature::getBone(const char* name) const
{
    if (name == nullptr || m_pBoneDic == nullptr)
        return nullptr;
    return static_cast<KTBone*>(m_pBoneDic->objectForKey(std::string(name)));
}

void KTArmature::changeBoneParent(KTBone* bone, const char* parentName)
{
    if (bone == nullptr) {
        KTLog("KTArmature: changeBoneParent refuses a null bone");
        return;
    }
    if (KTBone* oldParent = bone->getParentBone()) {
        // A script may have set the parent bone alone, without the list.
        if (oldParent->getChildBones() != nullptr) {
            oldParent->getChildBones()->removeObject(bone);
            KTBone::treeChanged();
        }
        bone->setParentBone(nullptr);
    }
    KTBone* parent = parentName != nullptr ? getBone(parentName) : nullptr;
    // A bone cannot hang below itself: that parent chain would loop.
    if (parent != nullptr && bone->hasInSubtree(parent)) {
        KTLog("armature: bone %s cannot be a child of its own subtree", bone->getName().c_str());
        parent = nullptr;
    }
    if (parent != nullptr) {
        parent->addChildBone(bone);
        removeTopBone(bone);
    } else if (std::find(m_topBones.begin(), m_topBones.end(), bone) == m_topBones.end()) {
        // Also without a parent name: a detached bone keeps updating.
        addTopBone(bone);
    }
}

void KTArmature::removeBone(KTBone* bone, bool recursion)
{
    if (bone == nullptr)
        return;
    bone->retain();
    bone->setArmature(nullptr);
    bone->removeFromParent(recursion);
    removeTopBone(bone);
    m_pBoneDic->removeObjectForKey(bone->getName());
    removeChild(bone, true);
    bone->release();
}

KTBone* KTArmature::getBoneAtPoint(float x, float y)
{
    if (m_pChildren == nullptr)
        return nullptr;
    for (int i = static_cast<int>(m_pChildren->count()) - 1; i >= 0; --i) {
        auto* bone = dynamic_cast<KTBone*>(m_pChildren->objectAtIndex(i));
        if (bone != nullptr && bone->getDisplayManager()->containPoint(x, y))
            return bone;
    }
    return nullptr;
}

void KTArmature::setParentBone(KTBone* parentBone)
{
    // Nested armatures draw into the outermost one's atlases: a loop would
    // have no outermost one.
    if (parentBone != nullptr && KTDisplayFactory::isOwnAncestor(parentBone, this)) {
        KTLog("armature: %s cannot be shown by bone %s of itself or of an armature it shows", m_strName.c_str(),
              parentBone->getName().c_str());
        return;
    }
    m_pParentBone = parentBone;
    KTDICT_FOREACH(m_pBoneDic, element)
    {
        static_cast<KTBone*>(element->getObject())->setArmature(this);
    }
}

void KTArmature::setAnimation(KTArmatureAnimation* animation)
{
    if (animation == m_pAnimation)
        return;
    // The bones' tweens and nested armatures play through the animation,
    // which must drive this armature (one made without init, or for another
    // armature, does not).
    if (animation == nullptr || animation->getArmature() != this) {
        KTLog("KTArmature: an animation that is not this armature's is refused");
        return;
    }
    ktAssignRetained(m_pAnimation, animation);
    KTDICT_FOREACH(m_pBoneDic, element)
    {
        static_cast<KTBone*>(element->getObject())->getTween()->setAnimation(animation);
    }
}

void KTArmature::setBatchNode(KTBatchNode* batchNode)
{
    m_pBatchNode = batchNode;
    m_bArmatureTransformDirty = true;
}

void KTArmature::update(float dt)
{
    if (m_pAnimation != nullptr)
        m_pAnimation->update(dt);
    // Only the bones' walk is guarded: a movement event may play a movement,
    // which updates the armature again from within its animation's update.
    if (enterWalk(m_bUpdating, "update")) {
        updateBones(dt);
        m_bUpdating = false;
    }
    m_bArmatureTransformDirty = false;
}

bool KTArmature::refreshUpdateOrder()
{
    if (m_updateOrderGeneration == KTBone::treeGeneration())
        return false;
    m_updateOrder.clear();
    for (KTBone* bone : m_topBones)
        bone->appendSubtree(m_updateOrder);
    m_updateOrderGeneration = KTBone::treeGeneration();
    return true;
}

void KTArmature::updateBones(float dt)
{
    refreshUpdateOrder();
    for (size_t i = 0; i < m_updateOrder.size(); ++i) {
        if (i + kBonesAhead < m_updateOrder.size())
            m_updateOrder[i + kBonesAhead]->prefetchForUpdate();
        KTBone* bone = m_updateOrder[i];
        bone->updatePose(dt);
        // A display's update (a nested armature's events) may change the
        // bone tree: the walk goes on after this bone in the new order.
        if (refreshUpdateOrder()) {
            const auto found = std::find(m_updateOrder.begin(), m_updateOrder.end(), bone);
            if (found == m_updateOrder.end())
                break;
            i = size_t(found - m_updateOrder.begin());
        }
    }
}

void KTArmature::prefetchForScheduledUpdate(int stage) const
{
    // The walks ask for the bones and tweens after the first ahead
    // themselves. A stale bone list may hold bones gone since: it is left
    // alone. Whether it is stale is read only by the stages that walk it:
    // the first stage asks for the fields that tell.
    auto firstBones = [this] {
        return m_updateOrderGeneration == KTBone::treeGeneration() ? std::min(m_updateOrder.size(), kBonesAhead)
                                                                   : size_t(0);
    };
    switch (stage) {
    case 3:
        prefetchRange(&m_bArmatureTransformDirty, &m_bDrawing + 1);
        break;
    case 2:
        __builtin_prefetch(m_updateOrder.data());
        if (m_pAnimation != nullptr)
            m_pAnimation->prefetchForUpdate();
        break;
    case 1:
        if (m_pAnimation != nullptr)
            m_pAnimation->prefetchTweenList();
        for (size_t i = 0, n = firstBones(); i < n; ++i)
            m_updateOrder[i]->prefetchForUpdate();
        break;
    case 0:
        if (m_pAnimation != nullptr)
            m_pAnimation->prefetchFirstTweens(kBonesAhead);
        for (size_t i = 0, n = firstBones(); i < n; ++i)
            m_updateOrder[i]->prefetchDisplayForUpdate();
        break;
    default:
        break;
    }
}

bool KTArmature::enterWalk(bool& flag, const char* walk)
{
    if (flag) {
        KTLog("armature: %s shows itself through its bones; its nested %s is skipped", m_strName.c_str(), walk);
        return false;
    }
    flag = true;
    return true;
}

void KTArmature::onEnter()
{
    KTNode::onEnter();
    scheduleUpdate();
}

void KTArmature::onExit()
{
    KTNode::onExit();
    unscheduleUpdate();
}

void KTArmature::visit()
{
    visitSelfDrawn();
}

KTBatchNode* KTArmature::chainBatchNode()
{
    KTBatchNode* batch = m_pBatchNode;
    int depth = 0;
    for (KTArmature* outer = outerArmature(); batch == nullptr && outer != nullptr && depth < kMaxNesting;
         outer = outer->outerArmature(), ++depth)
        batch = outer->m_pBatchNode;
    return batch;
}

void KTArmature::flushPending(const ktBlendFunc& blend)
{
    if (m_pAtlas == nullptr)
        return;
    // Under a batch node the skins' quads are in its space, not in the
    // armature's, whose transform is on the stack.
    KTBatchNode* batch = chainBatchNode();
    if (batch != nullptr)
        batch->flushAtlas(m_pAtlas, blend);
    else
        ArmatureAtlases::flush(m_pAtlas, m_pShaderProgram, blend);
}

void KTArmature::draw()
{
    if (!enterWalk(m_bDrawing, "draw"))
        return;
    const bool drawsAlone = m_pParentBone == nullptr && m_pBatchNode == nullptr;
    // Without a batch node the skins' quads are in the space of the
    // model-view on the stack (this armature's, or the outermost one's when
    // nested): they join the frame's batch as they come.
    const bool toFrameBatch = chainBatchNode() == nullptr;
    ktArray* children = m_pChildren != nullptr ? m_pChildren->data : nullptr;
    // The bones and skins of many armatures lie far apart in memory: they
    // are asked for ahead of their turn, so that none is waited for. The
    // count is read again at each child: a child's visit may add or remove
    // children.
    constexpr unsigned int kAhead = 4;
    // Kept from draw to draw (the GL thread's only), so that the full cast
    // runs once, not once per armature.
    static BoneTest isBone;
    auto childAt = [children](unsigned int i) { return static_cast<KTNode*>(children->arr[i]); };
    bool complete = true;
    for (unsigned int i = 0; complete && children != nullptr && i < children->num; ++i) {
        // Three steps ahead of the draw: the child's class, then the bone's
        // display fields, then its skin.
        if (i + 3 * kAhead < children->num)
            __builtin_prefetch(childAt(i + 3 * kAhead));
        if (i + 2 * kAhead < children->num) {
            if (KTBone* ahead = isBone(childAt(i + 2 * kAhead)))
                ahead->prefetchForDraw();
        }
        if (i + kAhead < children->num) {
            if (KTBone* ahead = isBone(childAt(i + kAhead)))
                ahead->prefetchShownSkin();
        }
        KTNode* child = childAt(i);
        if (KTBone* bone = isBone(child)) {
            complete = drawBone(bone, toFrameBatch);
            continue;
        }
        flushPending(m_tBlendFunc);
        child->visit();
    }
    if (complete && drawsAlone)
        flushPending(m_tBlendFunc);
    m_bDrawing = false;
}

bool KTArmature::appendSkin(KTSkin* skin, const ktBlendFunc& blend)
{
    // Quads a nested armature left in an atlas come first.
    if (m_pAtlas != nullptr) {
        flushPending(m_tBlendFunc);
        m_pAtlas = nullptr;
    }
    KTTexture2D* texture = skin->getTexture();
    const kmMat4* modelview = nullptr;
    ktV3F_C4B_T2F_Quad* quad = KTQuadBatcher::shared().appendInPlace(
        m_pShaderProgram, texture != nullptr ? texture->getName() : 0, blend, modelview);
    if (quad == nullptr)
        return false;
    // Mapped once, into the skin's quad and the batch's at the same time.
    skin->updateQuad(quad, modelview);
    return true;
}

bool KTArmature::drawBone(KTBone* bone, bool toFrameBatch)
{
    KTNode* node = bone->getDisplayRenderNode();
    if (node == nullptr)
        return true;
    switch (bone->getDisplayRenderNodeType()) {
    case KT_DISPLAY_SPRITE: {
        auto* skin = static_cast<KTSkin*>(node);
        KTTextureAtlas* skinAtlas = skin->getTextureAtlas();
        const ktBlendFunc func = bone->getBlendFunc();
        const bool defaultBlend = isDefaultBlend(func);
        // A skin without an atlas (no texture, no armature when it was
        // made) is not drawn either way.
        if (toFrameBatch && skinAtlas != nullptr && appendSkin(skin, defaultBlend ? m_tBlendFunc : func))
            return true;
        if (m_pAtlas != nullptr && (skinAtlas != m_pAtlas || !defaultBlend))
            flushPending(m_tBlendFunc);
        m_pAtlas = skinAtlas;
        if (m_pAtlas == nullptr)
            return true;
        if (m_pAtlas->getCapacity() == m_pAtlas->getTotalQuads() &&
            !m_pAtlas->resizeCapacity(m_pAtlas->getCapacity() * 2))
            return false;
        skin->updateTransform();
        if (!defaultBlend)
            flushPending(func);
        return true;
    }
    case KT_DISPLAY_ARMATURE: { // continuing this armature's batch
        // The nested armature takes over the pending atlas and flushes it
        // itself when its first skin needs another one.
        auto* armature = static_cast<KTArmature*>(node);
        armature->setTextureAtlas(m_pAtlas);
        armature->draw();
        m_pAtlas = armature->getTextureAtlas();
        return true;
    }
    default:
        flushPending(m_tBlendFunc);
        node->visit();
        return true;
    }
}

KTAffineTransform KTArmature::nodeToParentTransform()
{
    if (!m_bTransformDirty)
        return m_tTransform;
    m_bArmatureTransformDirty = true;
    const bool additional = m_bAdditionalTransformDirty;
    KTNode::nodeToParentTransform();

    // The offset point moves the bones' box, in the node's rotated and
    // scaled space, so that its corner sits at the origin.
    float cx = 1, sx = 0, cy = 1, sy = 0;
    if (m_fRotationX != 0 || m_fRotationY != 0) {
        const float radiansX = -m_fRotationX * kRadiansPerDegree;
        const float radiansY = -m_fRotationY * kRadiansPerDegree;
        cx = std::cos(radiansX);
        sx = std::sin(radiansX);
        cy = std::cos(radiansY);
        sy = std::sin(radiansY);
    }
    float dx = cy * m_tOffsetPoint.x * m_fScaleX - sx * m_tOffsetPoint.y * m_fScaleY;
    float dy = sy * m_tOffsetPoint.x * m_fScaleX + cx * m_tOffsetPoint.y * m_fScaleY;
    if (additional) {
        // The base folded the additional transform in after the translation.
        const KTAffineTransform& t = m_tAdditionalTransform;
        const float ax = dx * t.a + dy * t.c;
        dy = dx * t.b + dy * t.d;
        dx = ax;
    }
    m_tTransform.tx += dx;
    m_tTransform.ty += dy;
    return m_tTransform;
}

void KTArmature::updateOffsetPoint()
{
    const KTRect rect = boundingBox();
    setContentSize(rect.size);
    m_tOffsetPoint = KTPoint(-rect.origin.x, -rect.origin.y);
    if (rect.size.width != 0 && rect.size.height != 0)
        setAnchorPoint(KTPoint(m_tOffsetPoint.x / rect.size.width, m_tOffsetPoint.y / rect.size.height));
}

KTRect KTArmature::boundingBox()
{
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (unsigned int i = 0; m_pChildren != nullptr && i < m_pChildren->count(); ++i) {
        auto* bone = dynamic_cast<KTBone*>(m_pChildren->objectAtIndex(i));
        if (bone == nullptr)
            continue;
        const KTRect r = bone->getDisplayManager()->getBoundingBox();
        if (r.size.width == 0 || r.size.height == 0)
            continue;
        if (first) {
            minX = r.getMinX();
            minY = r.getMinY();
            maxX = r.getMaxX();
            maxY = r.getMaxY();
            first = false;
        } else {
            minX = std::min(minX, r.getMinX());
            minY = std::min(minY, r.getMinY());
            maxX = std::max(maxX, r.getMaxX());
            maxY = std::max(maxY, r.getMaxY());
        }
    }
    return KTRectApplyAffineTransform(KTRect(minX, minY, maxX - minX, maxY - minY), nodeToParentTransform());
}

KTRect KTArmature::getCascadeBoundingBox()
{
    if (m_tCascadeBoundingBox.size.width > 0 && m_tCascadeBoundingBox.size.height > 0)
        return m_tCascadeBoundingBox;
    const KTRect box = boundingBox();
    return m_pParent != nullptr ? KTRectApplyAffineTransform(box, m_pParent->nodeToWorldTransform()) : box;
}

KTTextureAtlas* KTArmature::getTexureAtlasWithTexture(KTTexture2D* texture)
{
    KTArmature* outermost = this;
    anyOuterArmature([&outermost](KTArmature* armature) {
        outermost = armature;
        return false;
    });
    if (outermost->m_pBatchNode != nullptr)
        return outermost->m_pBatchNode->getTexureAtlasWithTexture(texture);
    return ArmatureAtlases::atlasFor(outermost->m_pTextureAtlasDic, texture);
}

KTArmature* KTArmature::outerArmature()
{
    return m_pParentBone != nullptr ? m_pParentBone->getArmature() : nullptr;
}

bool KTArmature::anyOuterArmature(const std::function<bool(KTArmature*)>& match)
{
    std::unordered_set<KTArmature*> seen;
    for (KTArmature* armature = this; armature != nullptr && seen.insert(armature).second;
         armature = armature->outerArmature())
        if (match(armature))
            return true;
    return false;
}

bool KTArmature::showsAtAnyDepth(KTArmature* target)
{
    return anyShows({this}, target);
}

bool KTArmature::boneShowsAtAnyDepth(KTBone* bone, KTArmature* target)
{
    std::vector<KTArmature*> shown;
    pushShownArmatures(bone, shown);
    return anyShows(shown, target);
}

void KTArmature::drawContour()
{
    KTDICT_FOREACH(m_pBoneDic, element)
    {
        KTArray* bodies = static_cast<KTBone*>(element->getObject())->getColliderBodyList();
        for (unsigned int i = 0; bodies != nullptr && i < bodies->count(); ++i) {
            KTArray* vertices = static_cast<KTColliderBody*>(bodies->objectAtIndex(i))->getCalculatedVertexList();
            std::vector<KTPoint> points;
            for (unsigned int j = 0; j < vertices->count(); ++j) {
                const auto* vertex = static_cast<KTContourVertex2*>(vertices->objectAtIndex(j));
                points.emplace_back(vertex->x, vertex->y);
            }
            if (!points.empty())
                ktDrawPoly(points.data(), static_cast<unsigned int>(points.size()), true);
        }
    }
}

bool KTArmature::isReadyFor(const char* operation) const
{
    return readyOrLogged(m_pAnimation != nullptr, "KTArmature", operation);
}

} // namespace kite::extension
