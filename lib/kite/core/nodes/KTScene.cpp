/*
 * Turns the touch sets that reach the scene into capture and target calls on single nodes. A began
 * sorts the registered nodes, hit-tests them in that order and stores a record for those that take
 * part; moves, ends and cancels then go through dispatchingTouchEvent to the records without
 * another hit test. The ids of the touches still down decide whether an end is partial or closes
 * the sequence. Callbacks may change the tree and the lists, so the loops work on retained copies,
 * paths or records.
 */
#include "kite/core/nodes/KTScene.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/director/KTTouch.h"
#include "kite/core/director/KTTouchDispatcher.h"
#include "kite/core/nodes/KTTouchTargetNode.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTSet.h"

namespace kite {

namespace {
constexpr unsigned int kTouchableCapacity = 100;
constexpr unsigned int kTargetCapacity = 10;
constexpr unsigned int kPathCapacity = 10;

/// The node and every ancestor are running, visible and let touches through.
bool canBeHit(KTNode* node)
{
    // The walk includes the scene itself, whose capture setting is fixed to true, so there only
    // running and visible can fail.
    for (KTNode* p = node; p != nullptr; p = p->getParent()) {
        if (!p->isRunning() || !p->isVisible() || !p->isTouchCaptureEnabled())
            return false;
    }
    return true;
}

/// The node, its parent and so on up to the scene (excluded), node first.
/// The array retains them, so a callback that takes one out of the tree
/// cannot destroy it under the walk.
KTArray* pathBelowScene(KTNode* node, KTScene* scene)
{
    // For a node B inside A inside the scene the array is [B, A]; the callers walk it from the end
    // to reach A first.
    KTArray* pPath = KTArray::createWithCapacity(kPathCapacity);
    for (KTNode* p = node; p != nullptr && p != scene; p = p->getParent())
        pPath->addObject(p);
    return pPath;
}

KTNode* pathNode(KTArray* pPath, unsigned int i)
{
    // Reads the raw array without a range check: i must be below the path's count.
    return static_cast<KTNode*>(pPath->data->arr[i]);
}

/// Capture calls of one delivery, outermost ancestor first.
void captureOneByOne(KTArray* pPath, KTTouch* pTouch, KTNode* pTarget, int type)
{
    // The test comes before the decrement, so a count of 2 gives i = 1, then 0, and an empty path
    // makes no call. Index 0 is the target itself, which therefore gets the last capture call.
    for (unsigned int i = pPath->count(); i-- > 0;) {
        KTNode* p = pathNode(pPath, i);
        switch (type) {
        case kKTScriptTouchMoved:
            p->ktTouchCaptureMoved(pTouch, pTarget);
            break;
        // For a one-by-one node its own finger going up is the end, even while others stay down,
        // so both types share one call. "Added" has no case because deliverToTarget returns before
        // reaching here.
        case kKTScriptTouchEnded:
        case kKTScriptTouchRemoved:
            p->ktTouchCaptureEnded(pTouch, pTarget);
            break;
        case kKTScriptTouchCancelled:
            p->ktTouchCaptureCancelled(pTouch, pTarget);
            break;
        }
    }
}

void captureAllAtOnce(KTArray* pPath, KTSet* pTouches, KTNode* pTarget, int type)
{
    // Same order as captureOneByOne, but "added" and "removed" have calls of their own, since
    // these nodes see the whole set change.
    for (unsigned int i = pPath->count(); i-- > 0;) {
        KTNode* p = pathNode(pPath, i);
        switch (type) {
        case kKTScriptTouchMoved:
            p->ktTouchesCaptureMoved(pTouches, pTarget);
            break;
        case kKTScriptTouchEnded:
            p->ktTouchesCaptureEnded(pTouches, pTarget);
            break;
        case kKTScriptTouchCancelled:
            p->ktTouchesCaptureCancelled(pTouches, pTarget);
            break;
        case kKTScriptTouchAdded:
            p->ktTouchesCaptureAdded(pTouches, pTarget);
            break;
        case kKTScriptTouchRemoved:
            p->ktTouchesCaptureRemoved(pTouches, pTarget);
            break;
        }
    }
}

void targetOneByOne(KTNode* pNode, KTTouch* pTouch, KTEvent* pEvent, int type)
{
    switch (type) {
    case kKTScriptTouchMoved:
        pNode->ktTouchMoved(pTouch, pEvent);
        break;
    case kKTScriptTouchEnded:
    case kKTScriptTouchRemoved:
        pNode->ktTouchEnded(pTouch, pEvent);
        break;
    case kKTScriptTouchCancelled:
        pNode->ktTouchCancelled(pTouch, pEvent);
        break;
    }
}

void targetAllAtOnce(KTNode* pNode, KTSet* pTouches, KTEvent* pEvent, int type)
{
    switch (type) {
    case kKTScriptTouchMoved:
        pNode->ktTouchesMoved(pTouches, pEvent);
        break;
    case kKTScriptTouchEnded:
        pNode->ktTouchesEnded(pTouches, pEvent);
        break;
    case kKTScriptTouchCancelled:
        pNode->ktTouchesCancelled(pTouches, pEvent);
        break;
    case kKTScriptTouchAdded:
        pNode->ktTouchesAdded(pTouches, pEvent);
        break;
    case kKTScriptTouchRemoved:
        pNode->ktTouchesRemoved(pTouches, pEvent);
        break;
    }
}
} // namespace

KTScene* KTScene::create()
{
    KTScene* pScene = new KTScene();
    return ktAutoreleasedIf(pScene, pScene->init());
}

KTScene::KTScene()
    : m_pTouchableNodes(new KTArray(kTouchableCapacity)), m_pTouchTargets(new KTArray(kTargetCapacity))
{
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(KTPoint(0.5f, 0.5f));
}

KTScene::~KTScene()
{
    m_pTouchableNodes->release();
    m_pTouchTargets->release();
}

bool KTScene::init()
{
    KTDirector* pDirector = KTDirector::sharedDirector();
    if (pDirector == nullptr)
        return false;
    setContentSize(pDirector->getWinSize());
    return true;
}

void KTScene::cleanup()
{
    // The dispatcher's handler may hold the last reference to this scene.
    retain();
    m_bRegisteredForTouches = false;
    m_pTouchableNodes->removeAllObjects();
    m_pTouchTargets->removeAllObjects();
    if (KTTouchDispatcher* pDispatcher = KTDirector::sharedDirector()->getTouchDispatcher())
        pDispatcher->removeDelegate(this);
    KTLayer::cleanup();
    // This may drop the last reference, so nothing may touch the scene after it.
    release();
}

void KTScene::visit()
{
    s_globalDrawOrder = 0;
    KTLayer::visit();
}

KTScene* KTScene::getScene()
{
    return this;
}

// Both stay empty because enableTouchDispatching registers the scene itself, once a touchable node
// is added.
void KTScene::registerWithTouchDispatcher() {}
void KTScene::unregisterWithTouchDispatcher() {}

bool KTScene::isTouchCaptureEnabled()
{
    return true;
}

void KTScene::setTouchCaptureEnabled(bool) {}

bool KTScene::isTouchSwallowEnabled()
{
    return false;
}

void KTScene::setTouchSwallowEnabled(bool) {}

bool KTScene::isTouchEnabled()
{
    return true;
}

void KTScene::setTouchEnabled(bool) {}
void KTScene::setTouchMode(int) {}

int KTScene::getTouchMode()
{
    return kKTTouchesAllAtOnce;
}

bool KTScene::ktTouchBegan(KTTouch*, KTEvent*)
{
    return true;
}

void KTScene::ktTouchMoved(KTTouch*, KTEvent*) {}
void KTScene::ktTouchEnded(KTTouch*, KTEvent*) {}
void KTScene::ktTouchCancelled(KTTouch*, KTEvent*) {}

// ---- Touchable nodes -----------------------------------------------------------

void KTScene::addTouchableNode(KTNode* node)
{
    // Keeping each node once means one removal takes it out of the hit test, and one began offers
    // it the touches once.
    if (node == nullptr || m_pTouchableNodes->containsObject(node))
        return;
    m_pTouchableNodes->addObject(node);
    if (!m_bTouchDispatching)
        enableTouchDispatching();
}

void KTScene::enableTouchDispatching()
{
    // Registration outlives a pause in dispatch: add A, remove A, add B sets the dispatch flag
    // twice but registers the scene once, so it is not added as a second delegate.
    if (!m_bRegisteredForTouches) {
        if (KTTouchDispatcher* pDispatcher = KTDirector::sharedDirector()->getTouchDispatcher())
            pDispatcher->addStandardDelegate(this, 0);
        m_bRegisteredForTouches = true;
    }
    m_bTouchDispatching = true;
}

void KTScene::removeTouchableNode(KTNode* node)
{
    m_pTouchableNodes->removeObject(node);
    // Moves, ends and cancels do not test this flag, so nodes already in a sequence still get them
    // after the list has run empty.
    if (m_pTouchableNodes->count() == 0)
        m_bTouchDispatching = false;
}

void KTScene::sortAllTouchableNodes(KTArray* nodes)
{
    // Insertion sort: stable, highest draw order first. The draw orders are
    // compared as unsigned values.
    ktArray* list = nodes->data;
    // Pointers are shifted in the raw array without retain or release; each one is written back
    // once, so the reference counts stay right.
    KTObject** arr = list->arr;
    for (unsigned int i = 1; i < list->num; ++i) {
        KTObject* pMoving = arr[i];
        // Through the cast a draw order of -1 becomes the largest unsigned value and sorts to the
        // front.
        unsigned int uOrder = static_cast<unsigned int>(static_cast<KTNode*>(pMoving)->getDrawOrder());
        unsigned int j = i;
        // The strict comparison leaves equal orders as they were. Orders 3, 7, 5 become 7, 3, 5
        // and then 7, 5, 3.
        while (j > 0 && uOrder > static_cast<unsigned int>(static_cast<KTNode*>(arr[j - 1])->getDrawOrder())) {
            arr[j] = arr[j - 1];
            --j;
        }
        arr[j] = pMoving;
    }
}

// ---- Dispatch -------------------------------------------------------------------

void KTScene::ktTouchesBegan(KTSet* pTouches, KTEvent* pEvent)
{
    // Touches that begin while dispatch is off are not recorded; erasing their ids later has no
    // effect.
    if (!m_bTouchDispatching || pTouches == nullptr)
        return;
    for (KTObject* pObject : *pTouches) {
        if (pObject != nullptr)
            m_tDownTouchIds.insert(static_cast<KTTouch*>(pObject)->getID());
    }
    // While a sequence runs, new fingers join it instead of starting new targets.
    if (m_pTouchTargets->count() > 0) {
        dispatchingTouchEvent(pTouches, pEvent, kKTScriptTouchAdded);
        return;
    }

    // Also reached with earlier fingers still down when no node took them, because the test above
    // counts records, not ids.
    sortAllTouchableNodes(m_pTouchableNodes);
    // Callbacks may register or unregister nodes: walk a retained copy, and
    // skip the nodes that left the list meanwhile.
    KTArray* pCandidates = KTArray::createWithCapacity(m_pTouchableNodes->count());
    pCandidates->addObjectsFromArray(m_pTouchableNodes);
    ktArray* candidates = pCandidates->data;
    for (unsigned int i = 0; i < candidates->num && candidates->arr[i] != nullptr; ++i) {
        KTNode* pNode = static_cast<KTNode*>(candidates->arr[i]);
        if (!m_pTouchableNodes->containsObject(pNode))
            continue;
        // True means the node swallowed the touch, so nodes later in the order are not asked.
        if (offerBeganTo(pNode, pTouches, pEvent))
            break;
    }
}

bool KTScene::offerBeganTo(KTNode* pNode, KTSet* pTouches, KTEvent* pEvent)
{
    if (!canBeHit(pNode))
        return false;
    const KTRect rect = pNode->getCascadeBoundingBox();
    KTTouchTargetNode* pRecord = nullptr;
    KTTouch* pHitTouch = nullptr;
    for (KTObject* pObject : *pTouches) {
        KTTouch* pTouch = static_cast<KTTouch*>(pObject);
        if (pTouch == nullptr || !rect.containsPoint(pTouch->getLocation()))
            continue;
        // The record is made at the first touch inside the box, so a null record after the loop
        // means no hit.
        if (pRecord == nullptr) {
            pRecord = KTTouchTargetNode::create(pNode);
            pHitTouch = pTouch;
        }
        // One touch inside is enough for a node that takes the whole set; a
        // node that follows one touch follows this one.
        if (pRecord->getTouchMode() == kKTTouchesOneByOne) {
            // With touch 3 outside the box and touch 4 inside, the record keeps 4, and later
            // deliveries look for that id only.
            pRecord->setTouchId(pTouch->getID());
            pHitTouch = pTouch;
            break;
        }
    }
    if (pRecord == nullptr)
        return false;

    KTArray* pPath = pathBelowScene(pNode, this);
    if (pRecord->getTouchMode() == kKTTouchesOneByOne) {
        // An ancestor or the node itself can refuse here: the target gets no began, no record is
        // stored, and the false result lets the search go on to the next node.
        for (unsigned int i = pPath->count(); i-- > 0;) {
            if (!pathNode(pPath, i)->ktTouchCaptureBegan(pHitTouch, pNode))
                return false;
        }
        // A node that returns false gets no record, hence no moves or ends of this sequence.
        if (pNode->ktTouchBegan(pHitTouch, pEvent))
            m_pTouchTargets->addObject(pRecord);
    } else {
        // These calls return no answer, so a node that takes the whole set cannot refuse and is
        // recorded in every case.
        for (unsigned int i = pPath->count(); i-- > 0;)
            pathNode(pPath, i)->ktTouchesCaptureBegan(pTouches, pNode);
        pNode->ktTouchesBegan(pTouches, pEvent);
        m_pTouchTargets->addObject(pRecord);
    }
    // The swallow setting alone decides, also when ktTouchBegan has just returned false.
    return pNode->isTouchSwallowEnabled();
}

void KTScene::dispatchingTouchEvent(KTSet* touches, KTEvent* event, int type)
{
    if (touches == nullptr)
        return;
    // By index, re-reading the count: records of nodes that stopped running
    // are dropped on the way, and "removed" drops the record it delivers to.
    unsigned int i = 0;
    while (i < m_pTouchTargets->count()) {
        KTTouchTargetNode* pRecord = static_cast<KTTouchTargetNode*>(m_pTouchTargets->data->arr[i]);
        // With records A, B, C and B no longer running, B is removed at i = 1 and C moves into its
        // place, so i must not advance.
        if (!pRecord->getNode()->isRunning()) {
            m_pTouchTargets->removeObjectAtIndex(i);
            continue;
        }
        // A callback may empty the target list, for example through cleanup; the extra reference
        // keeps the record usable for the tests that follow.
        pRecord->retain();
        deliverToTarget(pRecord, touches, event, type);
        const bool bDrop = type == kKTScriptTouchRemoved && pRecord->getTouchMode() == kKTTouchesOneByOne &&
                           pRecord->findTouch(touches) != nullptr;
        // The callback may already have taken the record out, so the list is asked again before
        // the removal.
        if (bDrop && m_pTouchTargets->containsObject(pRecord))
            m_pTouchTargets->removeObject(pRecord);
        else
            ++i;
        pRecord->release();
    }
}

void KTScene::deliverToTarget(KTTouchTargetNode* pRecord, KTSet* pTouches, KTEvent* pEvent, int type)
{
    KTNode* pNode = pRecord->getNode();
    if (pRecord->getTouchMode() == kKTTouchesOneByOne) {
        KTTouch* pTouch = pRecord->findTouch(pTouches);
        // One-by-one nodes follow their own finger only; fingers added later
        // are not theirs.
        if (pTouch == nullptr || type == kKTScriptTouchAdded)
            return;
        // The path is built anew for each delivery, so it follows the tree as it stands now, not
        // as it was at the began.
        captureOneByOne(pathBelowScene(pNode, this), pTouch, pNode, type);
        targetOneByOne(pNode, pTouch, pEvent, type);
    } else {
        captureAllAtOnce(pathBelowScene(pNode, this), pTouches, pNode, type);
        targetAllAtOnce(pNode, pTouches, pEvent, type);
    }
}

void KTScene::eraseDownTouches(KTSet* pTouches)
{
    for (KTObject* pObject : *pTouches) {
        if (pObject != nullptr)
            m_tDownTouchIds.erase(static_cast<KTTouch*>(pObject)->getID());
    }
}

void KTScene::ktTouchesMoved(KTSet* pTouches, KTEvent* pEvent)
{
    dispatchingTouchEvent(pTouches, pEvent, kKTScriptTouchMoved);
}

void KTScene::ktTouchesEnded(KTSet* pTouches, KTEvent* pEvent)
{
    if (pTouches == nullptr)
        return;
    // Ids go out before the test below. With touches 1 and 2 down, the end of 1 leaves {2} and is
    // sent as "removed"; the end of 2 leaves the set empty and is sent as "ended".
    eraseDownTouches(pTouches);
    if (!m_tDownTouchIds.empty()) {
        dispatchingTouchEvent(pTouches, pEvent, kKTScriptTouchRemoved);
        return;
    }
    dispatchingTouchEvent(pTouches, pEvent, kKTScriptTouchEnded);
    // Cleared only after the delivery, which needs the records; with the list empty the next began
    // starts a new hit test.
    m_pTouchTargets->removeAllObjects();
}

void KTScene::ktTouchesCancelled(KTSet* pTouches, KTEvent* pEvent)
{
    if (pTouches == nullptr)
        return;
    eraseDownTouches(pTouches);
    dispatchingTouchEvent(pTouches, pEvent, kKTScriptTouchCancelled);
    // A cancel closes the sequence for all records, even if other fingers are still down; their
    // moves then find no records to go to.
    m_pTouchTargets->removeAllObjects();
}

} // namespace kite
