/*
 * Works out where a bone is and passes the result to the display it shows. The tween data, the
 * bind pose and the node's own settings are summed into m_tWorldInfo, carried through the parent
 * bone, and turned into m_tWorldTransform, from which the display is updated. Parents must be
 * updated before their children in a walk, as a child reads its parent's results and change flags.
 * Child bones are retained by their parent's list and point back to it. init() must come before
 * the calls that use the tween, the display manager or the bone data.
 */
#include "kite/editor-support/studio/armature/KTBone.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/editor-support/studio/armature/ArmatureReadiness.h"
#include "kite/editor-support/studio/armature/ArmatureTrack.h"
#include "kite/editor-support/studio/armature/KTArmature.h"
#include "kite/editor-support/studio/armature/KTArmatureData.h"
#include "kite/editor-support/studio/armature/KTBoneData.h"
#include "kite/editor-support/studio/armature/KTColliderDetector.h"
#include "kite/editor-support/studio/armature/KTDecorativeDisplay.h"
#include "kite/editor-support/studio/armature/KTDisplayFactory.h"
#include "kite/editor-support/studio/armature/KTDisplayManager.h"
#include "kite/editor-support/studio/armature/KTFrameData.h"
#include "kite/editor-support/studio/armature/KTSkin.h"
#include "kite/editor-support/studio/armature/KTTransformHelp.h"
#include "kite/editor-support/studio/armature/KTTween.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace kite::extension {

namespace {

// Goes up whenever a list of child bones changes, so whoever keeps an order made by
// appendSubtree() can tell by one comparison that it is out of date. The count is shared by all
// bones: a change in one tree also reads as a change in the others.
unsigned int g_treeGeneration = 0;

// Scales a tweened channel by the displayed one: 128 and 128 give 16384 / 255 = 64. Tweened
// channels are plain ints and may leave the byte range, so 300 at full display is clamped to 255
// where a bare cast would wrap to 44.
GLubyte scaledChannel(int displayed, int channel)
{
    return static_cast<GLubyte>(std::clamp(displayed * channel / 255, 0, 255));
}

} // namespace

KTBone* KTBone::create()
{
    return create(nullptr);
}

KTBone* KTBone::create(const char* name)
{
    auto* bone = new KTBone();
    return ktAutoreleasedIf(bone, bone->init(name));
}

KTBone::KTBone()
{
    // The world info is a member of the bone and goes with it, so scripts must not release it.
    m_tWorldInfo.setEmbedded();
}

KTBone::~KTBone()
{
    if (m_pChildBones != nullptr) {
        // Child bones that outlive this one must not point at it.
        for (unsigned int i = 0; i < m_pChildBones->count(); ++i)
            static_cast<KTBone*>(m_pChildBones->objectAtIndex(i))->setParentBone(nullptr);
        m_pChildBones->release();
        treeChanged();
    }
    if (m_pTween != nullptr)
        m_pTween->release();
    if (m_pDisplayManager != nullptr)
        m_pDisplayManager->release();
    // Cleared after the manager's release, so no pointer to a display that went with it is left.
    setShownDisplay(nullptr, KT_DISPLAY_MAX, nullptr);
    if (m_pBoneData != nullptr)
        m_pBoneData->release();
    if (m_pChildArmature != nullptr)
        m_pChildArmature->release();
}

bool KTBone::init()
{
    return init(nullptr);
}

bool KTBone::init(const char* name)
{
    KTNode::init();
    if (name != nullptr)
        m_strName = name;

    // A bone made again starts from the default pose.
    const KTFrameData fresh;
    m_tTweenData.copy(&fresh);
    m_tWorldInfo.copy(&fresh);

    if (m_pTween != nullptr)
        m_pTween->release();
    m_pTween = new KTTween();
    m_pTween->init(this);

    // init(this) ties the manager to this bone, without which setDisplayManager() would refuse it.
    // The setter retains it, so the reference from new is given up afterwards.
    auto* manager = new KTDisplayManager();
    manager->init(this);
    setDisplayManager(manager);
    manager->release();

    if (m_pBoneData != nullptr)
        m_pBoneData->release();
    m_pBoneData = new KTBoneData();
    return true;
}

void KTBone::setDisplayManager(KTDisplayManager* manager)
{
    if (manager == m_pDisplayManager)
        return;
    // Every display call goes through the manager, which must know this bone
    // (one made without init, or for another bone, does not).
    if (manager == nullptr || manager->getBone() != this) {
        KTLog("KTBone: a display manager that is not this bone's is refused");
        return;
    }
    ktAssignRetained(m_pDisplayManager, manager);
    // The shown-display fields mirror the manager's choice and must be read afresh from the new
    // one.
    setShownDisplay(manager->getDisplayRenderNode(), manager->getDisplayRenderNodeType(),
                    manager->getCurrentDecorativeDisplay());
}

// Null is ignored. Passing the data the bone already holds still takes name, z-order and display
// list from it again, so edited bone data is applied by setting it once more.
void KTBone::setBoneData(KTBoneData* boneData)
{
    if (boneData == nullptr)
        return;
    if (boneData != m_pBoneData)
        ktAssignRetained(m_pBoneData, boneData);
    m_strName = m_pBoneData->name;
    m_nZOrder = m_pBoneData->zOrder;
    m_pDisplayManager->initDisplayList(m_pBoneData);
}

void KTBone::setArmature(KTArmature* armature)
{
    // An armature shown somewhere inside this bone's display cannot also own the bone, as each
    // would then contain the other.
    if (showsAtAnyDepth(armature)) {
        KTLog("armature: bone %s shows %s; it cannot join it", m_strName.c_str(), armature->getName().c_str());
        return;
    }
    m_pArmature = armature;
    if (armature != nullptr) {
        m_pTween->setAnimation(armature->getAnimation());
        // The version decides in updatePose() and updateZOrder() whether the bone data is added to
        // the tweened values. It is 0 for an armature without data.
        m_fDataVersion = armature->getArmatureData() != nullptr ? armature->getArmatureData()->version : 0;
        m_pArmatureParentBone = armature->getParentBone();
    } else {
        m_pArmatureParentBone = nullptr;
    }
}

// Searches outward from the armature for one whose parent bone is this bone.
bool KTBone::showsAtAnyDepth(KTArmature* armature)
{
    return armature != nullptr &&
           armature->anyOuterArmature([this](KTArmature* outer) { return outer->getParentBone() == this; });
}

void KTBone::prefetchDisplayForUpdate() const
{
    // The update does not read a skin, but the draw after it does: asked
    // for now, it waits in the cache instead of in memory.
    prefetchShownSkin();
    // Its entry is read for a collider detector.
    if (m_pShownDecoDisplay != nullptr && KTDecorativeDisplay::anyHoldsColliderDetector())
        __builtin_prefetch(m_pShownDecoDisplay);
}

void KTBone::prefetchShownSkin() const
{
    if (m_iShownDisplayType == KT_DISPLAY_SPRITE && m_pShownDisplay != nullptr)
        static_cast<const KTSkin*>(m_pShownDisplay)->prefetchForDraw();
}

unsigned int KTBone::treeGeneration()
{
    return g_treeGeneration;
}

void KTBone::treeChanged()
{
    ++g_treeGeneration;
}

void KTBone::update(float dt)
{
    updatePose(dt);
    // Straight through the list's storage, its count read again after each
    // child as count() would: a child's display may change the list.
    if (m_pChildBones != nullptr) {
        for (unsigned int i = 0; i < m_pChildBones->data->num; ++i)
            static_cast<KTBone*>(m_pChildBones->data->arr[i])->update(dt);
    }
}

// Both flags are needed: m_bTransformChanged tells of a parent already updated in this walk,
// m_bBoneTransformDirty of one marked but not yet updated, or marked again since.
bool KTBone::transformChanges(const KTBone* parent)
{
    return parent != nullptr && (parent->m_bBoneTransformDirty || parent->m_bTransformChanged);
}

// Puts each bone ahead of the bones below it, the order updatePose() needs. A bone listed under
// two parents comes out twice.
void KTBone::appendSubtree(std::vector<KTBone*>& order)
{
    order.push_back(this);
    if (m_pChildBones == nullptr)
        return;
    for (unsigned int i = 0; i < m_pChildBones->count(); ++i)
        static_cast<KTBone*>(m_pChildBones->objectAtIndex(i))->appendSubtree(order);
}

void KTBone::updatePose(float dt)
{
    // A parent bone is updated before its children, within the same walk:
    // its own mark is cleared by then, what it did is in m_bTransformChanged.
    // The mark is cleared before the display's update, so that one set from
    // there (a nested armature's listener) waits for the next update.
    m_bTransformChanged =
        m_bBoneTransformDirty || transformChanges(m_pParentBone) || transformChanges(m_pArmatureParentBone);
    m_bBoneTransformDirty = false;

    if (m_bTransformChanged) {
        // The bind pose is added on the way into the world info: the tween
        // data stays the relative pose the tween wrote, however often the
        // bone recomposes.
        const KTFrameData& pose = m_tTweenData;
        // From this version on the bind pose is added to the tweened pose; for earlier data the
        // pose is used alone. Scales are neutral at 1, so 1 is taken off when adding: a pose scale
        // of 1.5 on a bind scale of 2 gives 2.5, which a node scale of 2 then makes 5.
        const bool combined = m_fDataVersion >= kVersionCombined;
        const KTBoneData& bind = *m_pBoneData;
        m_tWorldInfo.x = pose.x + (combined ? bind.x : 0) + m_tPosition.x;
        m_tWorldInfo.y = pose.y + (combined ? bind.y : 0) + m_tPosition.y;
        m_tWorldInfo.scaleX = (pose.scaleX + (combined ? bind.scaleX - 1 : 0)) * m_fScaleX;
        m_tWorldInfo.scaleY = (pose.scaleY + (combined ? bind.scaleY - 1 : 0)) * m_fScaleY;
        m_tWorldInfo.skewX = pose.skewX + (combined ? bind.skewX : 0) + m_fSkewX + m_fRotationX;
        m_tWorldInfo.skewY = pose.skewY + (combined ? bind.skewY : 0) + m_fSkewY - m_fRotationY;

        // Only a top bone takes on the bone that shows its armature directly; bones further down
        // receive it through their parent.
        if (m_pParentBone != nullptr)
            applyParentTransform(m_pParentBone);
        else if (m_pArmatureParentBone != nullptr)
            applyParentTransform(m_pArmatureParentBone);

        KTTransformHelp::nodeToMatrix(m_tWorldInfo, m_tWorldTransform);
        // The armature is used without a check because setArmature() takes a parent bone only from
        // an armature that is not null.
        if (m_pArmatureParentBone != nullptr)
            m_tWorldTransform = KTAffineTransformConcat(m_tWorldTransform, m_pArmature->nodeToParentTransform());
    }

    // When only the armature has moved, the bone's own matrix stands, but the display still has to
    // follow.
    const bool dirty = m_bTransformChanged || (m_pArmature != nullptr && m_pArmature->getArmatureTransformDirty());
    KTDisplayFactory::updateDisplay(this, dt, dirty);
}

// Turns and scales the position by the parent's matrix, offsets it by the parent's position,
// multiplies scales and adds skews. With a parent at (10, 0) and a matrix of a 0, b 1, c -1, d 0,
// a bone at (5, 0) lands at (10, 5).
void KTBone::applyParentTransform(KTBone* parent)
{
    const KTAffineTransform& p = parent->m_tWorldTransform;
    const KTBaseData* q = &parent->m_tWorldInfo;
    // Both are saved first, because the new y still needs the old x.
    const float x = m_tWorldInfo.x;
    const float y = m_tWorldInfo.y;
    m_tWorldInfo.x = x * p.a + y * p.c + q->x;
    m_tWorldInfo.y = x * p.b + y * p.d + q->y;
    m_tWorldInfo.scaleX *= q->scaleX;
    m_tWorldInfo.scaleY *= q->scaleY;
    m_tWorldInfo.skewX += q->skewX;
    m_tWorldInfo.skewY += q->skewY;
}

void KTBone::addChildBone(KTBone* child)
{
    if (child == nullptr) {
        KTLog("KTBone: a null child bone is refused");
        return;
    }
    // Searching down from the child also catches the child being this bone. A loop in the tree
    // would make update() and appendSubtree() recurse without end.
    if (child->hasInSubtree(this)) {
        KTLog("KTBone: bone %s cannot be a child of itself or of a bone below it", child->m_strName.c_str());
        return;
    }
    if (m_pChildBones == nullptr) {
        m_pChildBones = new KTArray();
        m_pChildBones->initWithCapacity(4);
    }
    // A child already in the list is left as it is, and the generation does not move.
    if (!m_pChildBones->containsObject(child)) {
        m_pChildBones->addObject(child);
        child->setParentBone(this);
        treeChanged();
    }
}

bool KTBone::hasInSubtree(const KTBone* bone) const
{
    // A bone may sit in the lists of two parents, so the tree is walked
    // with each bone visited once.
    std::unordered_set<const KTBone*> seen;
    std::vector<const KTBone*> pending{this};
    while (!pending.empty()) {
        const KTBone* current = pending.back();
        pending.pop_back();
        if (current == bone)
            return true;
        // A failed insert means the bone was met before, so its children are not queued again.
        if (!seen.insert(current).second || current->m_pChildBones == nullptr)
            continue;
        for (unsigned int i = 0; i < current->m_pChildBones->count(); ++i)
            pending.push_back(static_cast<const KTBone*>(current->m_pChildBones->objectAtIndex(i)));
    }
    return false;
}

// Does nothing unless child is directly under this bone. Without recursion the bones below the
// child stay attached to it and leave the tree along with it.
void KTBone::removeChildBone(KTBone* child, bool recursion)
{
    if (m_pChildBones == nullptr || child == nullptr || !m_pChildBones->containsObject(child))
        return;
    if (recursion)
        child->removeAllChildBones();
    child->setParentBone(nullptr);
    child->getDisplayManager()->setCurrentDecorativeDisplay(nullptr);
    // The last step that touches the child, since this list may hold the final reference to it.
    m_pChildBones->removeObject(child);
    treeChanged();
}

void KTBone::removeAllChildBones()
{
    if (m_pChildBones == nullptr)
        return;
    // Over a copy: each removal shortens the list.
    std::vector<KTBone*> children;
    for (unsigned int i = 0; i < m_pChildBones->count(); ++i)
        children.push_back(static_cast<KTBone*>(m_pChildBones->objectAtIndex(i)));
    // The copied pointers retain nothing; each child is kept by the list until its own turn.
    for (KTBone* child : children)
        removeChildBone(child, true);
}

void KTBone::removeFromParent(bool recursion)
{
    // The parent's list may hold the last reference, so a caller that goes on using this bone must
    // retain it first.
    if (m_pParentBone != nullptr)
        m_pParentBone->removeChildBone(this, recursion);
    else if (recursion)
        removeAllChildBones(); // a top bone takes its subtree apart the same way
}

void KTBone::setChildArmature(KTArmature* armature)
{
    if (armature == m_pChildArmature)
        return;
    if (armature != nullptr && KTDisplayFactory::isOwnAncestor(this, armature)) {
        KTLog("armature: bone %s cannot show %s, its own armature or one that shows it", m_strName.c_str(),
              armature->getName().c_str());
        return;
    }
    // Told before the assignment below, which may free it.
    if (armature == nullptr && m_pChildArmature != nullptr)
        m_pChildArmature->setParentBone(nullptr);
    ktAssignRetained(m_pChildArmature, armature);
}

// A tweened order of 2 on a bone data order of 3 gives 5 with combined data and 2 with earlier
// data.
void KTBone::updateZOrder()
{
    int z = m_tTweenData.zOrder;
    if (m_fDataVersion >= kVersionCombined)
        z += m_pBoneData->zOrder;
    setZOrder(z);
}

void KTBone::setZOrder(int z)
{
    if (z != m_nZOrder)
        KTNode::setZOrder(z);
}

void KTBone::setBlendFunc(const ktBlendFunc& blendFunc)
{
    // Setting the same function again does not mark the blend as changed.
    if (blendFunc.src != m_tBlendFunc.src || blendFunc.dst != m_tBlendFunc.dst) {
        m_tBlendFunc = blendFunc;
        m_bBlendDirty = true;
    }
}

// The product goes to the display and is not written back to the bone, so repeated calls do not
// darken the colour further. Without a shown display there is nothing to do.
void KTBone::updateColor()
{
    KTNode* display = m_pDisplayManager->getDisplayRenderNode();
    if (display == nullptr)
        return;
    display->setColor({scaledChannel(m_tDisplayedColor.r, m_tTweenData.r),
                       scaledChannel(m_tDisplayedColor.g, m_tTweenData.g),
                       scaledChannel(m_tDisplayedColor.b, m_tTweenData.b)});
    display->setOpacity(scaledChannel(m_cDisplayedOpacity, m_tTweenData.a));
}

void KTBone::setColor(const ktColor3B& color)
{
    KTNode::setColor(color);
    updateColor();
}

void KTBone::setOpacity(GLubyte opacity)
{
    KTNode::setOpacity(opacity);
    updateColor();
}

void KTBone::updateDisplayedColor(const ktColor3B& parentColor)
{
    // Put back to white before the base call, so that call cannot draw on an earlier colour. The
    // opacity below is handled likewise.
    m_tRealColor = {255, 255, 255};
    KTNode::updateDisplayedColor(parentColor);
    updateColor();
}

void KTBone::updateDisplayedOpacity(GLubyte parentOpacity)
{
    m_cRealOpacity = 255;
    KTNode::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

// Gives the bone's transform as of its last updatePose(), while the armature's is asked for at the
// time of the call.
KTAffineTransform KTBone::nodeToWorldTransform()
{
    if (m_pArmature == nullptr)
        return m_tWorldTransform;
    return KTAffineTransformConcat(m_tWorldTransform, m_pArmature->nodeToWorldTransform());
}

// Null both when no display is shown and when the shown one has no detector, so callers must check
// before walking the list.
KTArray* KTBone::getColliderBodyList()
{
    KTDecorativeDisplay* display = m_pDisplayManager->getCurrentDecorativeDisplay();
    if (display == nullptr || display->getColliderDetector() == nullptr)
        return nullptr;
    return display->getColliderDetector()->getColliderBodyList();
}

void KTBone::addDisplay(KTDisplayData* displayData, int index)
{
    m_pDisplayManager->addDisplay(displayData, index);
}

void KTBone::addDisplay(KTNode* display, int index)
{
    m_pDisplayManager->addDisplay(display, index);
}

void KTBone::removeDisplay(int index)
{
    m_pDisplayManager->removeDisplay(index);
}

void KTBone::changeDisplayWithIndex(int index, bool force)
{
    m_pDisplayManager->changeDisplayWithIndex(index, force);
}

// All three are set together, because prefetchShownSkin() casts the display on the word of the
// type alone. None is retained here, so they must be reset before the display goes away.
void KTBone::setShownDisplay(KTNode* display, int type, KTDecorativeDisplay* decoDisplay)
{
    m_pShownDisplay = display;
    m_iShownDisplayType = type;
    m_pShownDecoDisplay = decoDisplay;
}

bool KTBone::isReadyFor(const char* operation) const
{
    // The tween stands for the whole of init(), which is where it is made.
    return readyOrLogged(m_pTween != nullptr, "KTBone", operation);
}

} // namespace kite::extension
