/*
 * Keeps the list of displays a bone can show and makes one of them current. Entries come from the
 * bone data at init or from addDisplay, and KTDisplayFactory builds or prepares their nodes.
 * Choosing an index leads to setCurrentDecorativeDisplay, which switches the colliders, swaps the
 * retained render node and links a nested armature to the bone. showOnBone then hands node, type
 * and entry to the bone, where the factory's updateDisplay reads them each step. Index -1 means
 * that nothing is shown.
 */
#include "kite/editor-support/studio/armature/KTDisplayManager.h"

#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/particle_nodes/KTParticleSystemQuad.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/editor-support/studio/armature/ArmatureReadiness.h"
#include "kite/editor-support/studio/armature/KTArmature.h"
#include "kite/editor-support/studio/armature/KTArmatureDisplayData.h"
#include "kite/editor-support/studio/armature/KTBone.h"
#include "kite/editor-support/studio/armature/KTBoneData.h"
#include "kite/editor-support/studio/armature/KTColliderDetector.h"
#include "kite/editor-support/studio/armature/KTDecorativeDisplay.h"
#include "kite/editor-support/studio/armature/KTDisplayFactory.h"
#include "kite/editor-support/studio/armature/KTParticleDisplayData.h"
#include "kite/editor-support/studio/armature/KTSkin.h"
#include "kite/editor-support/studio/armature/KTSpriteDisplayData.h"
#include "kite/editor-support/studio/armature/KTUtilMath.h"

namespace kite::extension {

namespace {

/// The sprite display data at the entry, or null.
KTSpriteDisplayData* spriteDataOf(KTDecorativeDisplay* display)
{
    // An entry without data, or with data of another kind, also gives null.
    return display != nullptr ? dynamic_cast<KTSpriteDisplayData*>(display->getDisplayData()) : nullptr;
}

} // namespace

KTDisplayManager* KTDisplayManager::create(KTBone* bone)
{
    auto* manager = new KTDisplayManager();
    return ktAutoreleasedIf(manager, manager->init(bone));
}

KTDisplayManager::~KTDisplayManager()
{
    // The list is null when init refused a null bone.
    if (m_pDecoDisplayList != nullptr) {
        // Nested armatures that outlive the bone must not point at it.
        for (unsigned int i = 0; i < m_pDecoDisplayList->count(); ++i) {
            auto* decoDisplay = static_cast<KTDecorativeDisplay*>(m_pDecoDisplayList->objectAtIndex(i));
            auto* armature = dynamic_cast<KTArmature*>(decoDisplay->getDisplay());
            // An armature that has since been given to another bone keeps that link.
            if (armature != nullptr && armature->getParentBone() == m_pBone)
                armature->setParentBone(nullptr);
        }
        m_pDecoDisplayList->release();
    }
    // The render node has a reference of its own, so it is still alive after the list has released
    // its entry.
    dropRenderNode();
}

bool KTDisplayManager::init(KTBone* bone)
{
    if (bone == nullptr) {
        KTLog("KTDisplayManager: no display manager without a bone");
        return false;
    }
    m_pBone = bone;
    initDisplayList(bone->getBoneData());
    return true;
}

void KTDisplayManager::initDisplayList(KTBoneData* boneData)
{
    if (m_pDecoDisplayList != nullptr)
        m_pDecoDisplayList->release();
    m_pDecoDisplayList = new KTArray();
    m_pDecoDisplayList->init();
    // The old entries are gone: nothing of them may stay current.
    m_pCurrentDecoDisplay = nullptr;
    // The bone holds its own pointer to the current entry and would otherwise go on reading one
    // that was released with the old list. While the manager is still being created the bone may
    // not hold it yet, and then this does nothing.
    showOnBone();
    if (boneData == nullptr)
        return;
    for (unsigned int i = 0; i < boneData->displays.count(); ++i) {
        KTDecorativeDisplay* decoDisplay = KTDecorativeDisplay::create();
        // The entry shares the bone data's object here, whereas addDisplay with display data
        // stores a copy.
        decoDisplay->setDisplayData(static_cast<KTDisplayData*>(boneData->displays.objectAtIndex(i)));
        KTDisplayFactory::createDisplay(m_pBone, decoDisplay);
        // The entry is added even when no node could be built, so indexes keep matching those of
        // the bone data.
        m_pDecoDisplayList->addObject(decoDisplay);
    }
}

KTDecorativeDisplay* KTDisplayManager::displayForIndex(int index)
{
    // An index outside the list, negative ones included, appends instead: with three entries,
    // index 7 yields a new entry at 3.
    if (index >= 0 && static_cast<unsigned int>(index) < m_pDecoDisplayList->count())
        return static_cast<KTDecorativeDisplay*>(m_pDecoDisplayList->objectAtIndex(index));
    KTDecorativeDisplay* decoDisplay = KTDecorativeDisplay::create();
    m_pDecoDisplayList->addObject(decoDisplay);
    return decoDisplay;
}

void KTDisplayManager::reshowIfCurrent(int index)
{
    if (index != m_iCurrentIndex)
        return;
    // changeDisplayWithIndex returns at once for the current index, even with force. Resetting to
    // -1 first makes it pick up the entry's new node and detector.
    m_iCurrentIndex = -1;
    changeDisplayWithIndex(index, false);
}

void KTDisplayManager::addDisplay(KTDisplayData* displayData, int index)
{
    if (displayData == nullptr) {
        KTLog("KTDisplayManager: a null display is refused");
        return;
    }
    KTDisplayFactory::addDisplay(m_pBone, displayForIndex(index), displayData);
    reshowIfCurrent(index);
}

void KTDisplayManager::addDisplay(KTNode* display, int index)
{
    if (display == nullptr) {
        KTLog("KTDisplayManager: a null display is refused");
        return;
    }
    KTDecorativeDisplay* decoDisplay = displayForIndex(index);
    KTDisplayData* displayData = nullptr;
    if (auto* skin = dynamic_cast<KTSkin*>(display)) {
        skin->setBone(m_pBone);
        auto* spriteData = new KTSpriteDisplayData();
        spriteData->autorelease();
        spriteData->displayName = skin->getDisplayName();
        displayData = spriteData;
        // Runs while the entry still has its old data, which is read just below as the first
        // source of the pose.
        KTDisplayFactory::initSpriteDisplay(m_pBone, decoDisplay, skin->getDisplayName().c_str(), skin);
        // The pose comes from the sprite display this entry had, else from
        // the nearest earlier sprite display of the list.
        KTSpriteDisplayData* source = spriteDataOf(decoDisplay);
        // The scan starts before the last entry, since a freshly appended one is the last: with
        // four entries it looks at 2, 1 and 0. With a single entry it starts at -1 and does not
        // run.
        for (int i = static_cast<int>(m_pDecoDisplayList->count()) - 2; source == nullptr && i >= 0; --i)
            source = spriteDataOf(static_cast<KTDecorativeDisplay*>(m_pDecoDisplayList->objectAtIndex(i)));
        // Without any source the skin gets the pose a new sprite display data starts with.
        if (source != nullptr)
            spriteData->skin.copy(&source->skin);
        skin->setSkinData(spriteData->skin);
    } else if (auto* particle = dynamic_cast<KTParticleSystemQuad*>(display)) {
        auto* particleData = new KTParticleDisplayData();
        particleData->autorelease();
        displayData = particleData;
        KTDisplayFactory::adoptParticleSystem(m_pBone, particle);
    } else if (auto* armature = dynamic_cast<KTArmature*>(display)) {
        // Checked before the entry is touched, so after a refusal it keeps its node and data.
        if (KTDisplayFactory::isOwnAncestor(m_pBone, armature)) {
            KTLog("armature: %s cannot show itself on bone %s; display refused", armature->getName().c_str(),
                  m_pBone->getName().c_str());
            return;
        }
        auto* armatureData = new KTArmatureDisplayData();
        armatureData->autorelease();
        armatureData->displayName = armature->getName();
        displayData = armatureData;
        armature->setParentBone(m_pBone);
    } else {
        // Drawn by the armature with the bone's transform, never by a
        // parent of its own.
        display->removeFromParentAndCleanup(true);
        // Plain data has type KT_DISPLAY_MAX, which sends the node to the default branch of
        // updateDisplay.
        displayData = new KTDisplayData();
        displayData->autorelease();
    }
    decoDisplay->setDisplay(display);
    decoDisplay->setDisplayData(displayData);
    reshowIfCurrent(index);
}

void KTDisplayManager::removeDisplay(int index)
{
    if (index < 0 || static_cast<unsigned int>(index) >= m_pDecoDisplayList->count())
        return;
    // The current entry is taken off the bone before it leaves the list, because switching away
    // still reads its collider detector.
    if (index == m_iCurrentIndex) {
        setCurrentDecorativeDisplay(nullptr);
        m_iCurrentIndex = -1;
    }
    m_pDecoDisplayList->removeObjectAtIndex(index);
}

void KTDisplayManager::changeDisplayWithIndex(int index, bool force)
{
    // The flag is stored even when the index does not change; it does not force the same display
    // to be set again.
    m_bForceChangeDisplay = force;
    if (index == m_iCurrentIndex)
        return;
    // The count is cast to int so that a negative index gets past this test. Compared as unsigned,
    // -1 would look like an index beyond the end and could not hide the display.
    if (index >= static_cast<int>(m_pDecoDisplayList->count()))
        return;
    m_iCurrentIndex = index;
    if (index < 0) {
        if (m_pDisplayRenderNode != nullptr)
            setCurrentDecorativeDisplay(nullptr);
        return;
    }
    setCurrentDecorativeDisplay(static_cast<KTDecorativeDisplay*>(m_pDecoDisplayList->objectAtIndex(index)));
}

void KTDisplayManager::dropRenderNode()
{
    if (m_pDisplayRenderNode == nullptr)
        return;
    KTNode* parent = m_pDisplayRenderNode->getParent();
    // A parent pointer alone does not prove that the node is a child: a particle system points at
    // the armature without being in its child list. Only a real child is removed.
    if (parent != nullptr && parent->getChildren() != nullptr &&
        parent->getChildren()->containsObject(m_pDisplayRenderNode))
        m_pDisplayRenderNode->removeFromParentAndCleanup(true);
    // Gives back the reference setCurrentDecorativeDisplay took.
    m_pDisplayRenderNode->release();
    m_pDisplayRenderNode = nullptr;
}

void KTDisplayManager::setCurrentDecorativeDisplay(KTDecorativeDisplay* decoDisplay)
{
    // Off first, then on: when the same entry is shown again, its detector ends up active.
    if (m_pCurrentDecoDisplay != nullptr && m_pCurrentDecoDisplay->getColliderDetector() != nullptr)
        m_pCurrentDecoDisplay->getColliderDetector()->setActive(false);
    m_pCurrentDecoDisplay = decoDisplay;
    if (decoDisplay != nullptr && decoDisplay->getColliderDetector() != nullptr)
        decoDisplay->getColliderDetector()->setActive(true);

    KTNode* node = decoDisplay != nullptr ? decoDisplay->getDisplay() : nullptr;
    if (node != nullptr)
        node->retain(); // the same node may be shown again
    // The bone's link to the nested armature is cut before dropRenderNode can release that
    // armature.
    if (m_pDisplayRenderNode != nullptr && dynamic_cast<KTArmature*>(m_pDisplayRenderNode) != nullptr)
        m_pBone->setChildArmature(nullptr);
    dropRenderNode();
    m_pDisplayRenderNode = node;
    m_iDisplayType = KT_DISPLAY_MAX;
    // Handed over early so that the bone does not keep the dropped node, also when nothing new is
    // shown and the function returns below. The type is still KT_DISPLAY_MAX and follows with the
    // second call.
    showOnBone();

    if (node == nullptr)
        return;
    if (auto* armature = dynamic_cast<KTArmature*>(node)) {
        m_pBone->setChildArmature(armature);
        armature->setParentBone(m_pBone);
    } else if (auto* particle = dynamic_cast<KTParticleSystemQuad*>(node)) {
        // A particle effect starts afresh each time it is shown.
        particle->resetSystem();
    }
    // The node takes on the bone's present colour and opacity and the visibility last set here, as
    // it may have missed changes while it was not shown.
    node->setColor(m_pBone->getDisplayedColor());
    node->setOpacity(m_pBone->getDisplayedOpacity());
    node->setVisible(m_bVisible);
    m_iDisplayType = decoDisplay->getDisplayData() != nullptr ? decoDisplay->getDisplayData()->displayType
                                                              : KT_DISPLAY_MAX;
    showOnBone();
}

void KTDisplayManager::showOnBone()
{
    // Only the manager the bone currently holds may write to it; another one would overwrite what
    // the bone really shows.
    if (m_pBone != nullptr && m_pBone->getDisplayManager() == this)
        m_pBone->setShownDisplay(m_pDisplayRenderNode, m_iDisplayType, m_pCurrentDecoDisplay);
}

KTDecorativeDisplay* KTDisplayManager::getDecorativeDisplayByIndex(int index)
{
    // Unlike displayForIndex, this does not append: an index outside the list gives null.
    if (index < 0 || static_cast<unsigned int>(index) >= m_pDecoDisplayList->count())
        return nullptr;
    return static_cast<KTDecorativeDisplay*>(m_pDecoDisplayList->objectAtIndex(index));
}

void KTDisplayManager::setVisible(bool visible)
{
    // With nothing shown the call has no effect, and the value is not kept for a later node.
    if (m_pDisplayRenderNode == nullptr)
        return;
    m_bVisible = visible;
    m_pDisplayRenderNode->setVisible(visible);
}

bool KTDisplayManager::containPoint(KTPoint& point)
{
    // Only sprites are tested for hits. The sprite type also guarantees a render node, since
    // setCurrentDecorativeDisplay leaves KT_DISPLAY_MAX when there is none.
    if (!m_bVisible || m_iCurrentIndex < 0 || m_iDisplayType != KT_DISPLAY_SPRITE)
        return false;
    KTPoint outPoint;
    return KTUtilMath::isSpriteContainPoint(m_pDisplayRenderNode, point, outPoint);
}

bool KTDisplayManager::containPoint(float x, float y)
{
    KTPoint point(x, y);
    return containPoint(point);
}

KTSize KTDisplayManager::getContentSize()
{
    // This getter and the three below answer with zeros when nothing is shown, so callers need not
    // test for a node first.
    return m_pDisplayRenderNode != nullptr ? m_pDisplayRenderNode->getContentSize() : KTSize(0, 0);
}

KTRect KTDisplayManager::getBoundingBox()
{
    return m_pDisplayRenderNode != nullptr ? m_pDisplayRenderNode->boundingBox() : KTRect(0, 0, 0, 0);
}

KTPoint KTDisplayManager::getAnchorPoint()
{
    return m_pDisplayRenderNode != nullptr ? m_pDisplayRenderNode->getAnchorPoint() : KTPoint(0, 0);
}

KTPoint KTDisplayManager::getAnchorPointInPoints()
{
    return m_pDisplayRenderNode != nullptr ? m_pDisplayRenderNode->getAnchorPointInPoints() : KTPoint(0, 0);
}

bool KTDisplayManager::isReadyFor(const char* operation) const
{
    // Ready means bound to a bone, which init does only when it is given one.
    return readyOrLogged(m_pBone != nullptr, "KTDisplayManager", operation);
}

} // namespace kite::extension
