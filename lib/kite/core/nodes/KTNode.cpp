/*
 * Implements the scene tree: a node owns an ordered list of children, carries transform, colour,
 * touch and life-cycle state, and passes calls down the tree. Transform setters mark cached
 * matrices dirty, and nodeToParentTransform rebuilds them on demand for drawing and coordinate
 * conversion. Adding or reordering a child only marks the list unsorted; the next visit sorts it
 * and draws the children of negative depth, the node, then the rest. A child added to a running
 * parent enters at once; a removed one exits, is cleaned up if asked, and loses its parent before
 * the list releases it.
 */
#include "kite/core/nodes/KTNode.h"
#include "kite/core/nodes/ktSortNodes.h"

#include "kite/core/actions/KTAction.h"
#include "kite/core/actions/KTActionManager.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/director/KTTouch.h"
#include "kite/core/gl/KTCamera.h"
#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTGridBase.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/gl/kmMat4.h"
#include "kite/core/nodes/KTComponentContainer.h"
#include "kite/core/nodes/KTScene.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <cmath>

namespace kite {

// Shared by all nodes and raised by addChild and reorderChild, so that among siblings of equal
// depth the one added or moved last is drawn last. Starting at 1 keeps new numbers above the 0
// that a drawn node gets in visitTransformed.
unsigned int KTNode::s_globalOrderOfArrival = 1;
// Counts across the whole tree: within one pass a larger m_nDrawOrder means that the node was
// reached later.
int KTNode::s_globalDrawOrder = 0;

namespace {
constexpr unsigned int kChildrenCapacity = 4;
/// Degrees to radians, as a float.
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr ktColor3B kWhite = {255, 255, 255};

/// Walks the first num entries of a children array, stopping at a null one.
template <typename Visit> void forEachChild(KTArray* pChildren, Visit visit)
{
    if (pChildren == nullptr)
        return;
    ktArray* children = pChildren->data;
    // The count is read at each step, so children appended by a visit are reached too. Entries are
    // cast without a check, so the list must hold nodes only.
    for (unsigned int i = 0; i < children->num && children->arr[i] != nullptr; ++i)
        visit(static_cast<KTNode*>(children->arr[i]));
}

KTScriptEngineProtocol* scriptEngine()
{
    return KTScriptEngineManager::sharedManager()->getScriptEngine();
}

/// Whether a should be drawn before b among siblings.
bool drawsBefore(KTNode* a, KTNode* b)
{
    // A strict comparison: with equal depth and equal arrival neither node comes first, and the
    // sort leaves them where they are.
    return a->getZOrder() < b->getZOrder() ||
           (a->getZOrder() == b->getZOrder() && a->getOrderOfArrival() < b->getOrderOfArrival());
}

bool hasArea(const KTRect& r)
{
    return r.size.width > 0 && r.size.height > 0;
}

/// First contribution becomes the box, later ones widen it.
void addToBox(KTRect& box, bool& bHasBox, const KTRect& r)
{
    // A box without area takes no part, so an empty child neither becomes the first box nor widens
    // the union towards its position.
    if (!hasArea(r))
        return;
    if (bHasBox) {
        box.merge(r);
    } else {
        box = r;
        bHasBox = true;
    }
}
} // namespace

// Spreads the 2D matrix over a column-major 4x4 one, as OpenGL expects: x' = a*x + c*y + tx and y'
// = b*x + d*y + ty. The z row and column stay those of the identity; transform() writes the depth
// into entry 14 afterwards.
void CGAffineToGL(const KTAffineTransform& t, float m[16])
{
    for (int i = 0; i < 16; ++i)
        m[i] = 0;
    m[0] = t.a;
    m[1] = t.b;
    m[4] = t.c;
    m[5] = t.d;
    m[12] = t.tx;
    m[13] = t.ty;
    m[10] = 1;
    m[15] = 1;
}

KTNode* KTNode::create()
{
    KTNode* pNode = new KTNode();
    return ktAutoreleasedIf(pNode, pNode->init());
}

// Takes the director's scheduler and action manager and holds a reference to each, so both stay
// valid until the destructor or a setter lets them go.
KTNode::KTNode() : m_pComponentContainer(new KTComponentContainer(this))
{
    KTDirector* pDirector = KTDirector::sharedDirector();
    ktAssignRetained(m_pScheduler, pDirector->getScheduler());
    ktAssignRetained(m_pActionManager, pDirector->getActionManager());
}

KTNode::~KTNode()
{
    // Components leave with their onExit; a node without any skips the
    // scheduler look-up of removeAll.
    if (!m_pComponentContainer->isEmpty())
        m_pComponentContainer->removeAll();
    delete m_pComponentContainer;
    if (m_pActionManager != nullptr)
        m_pActionManager->release();
    if (m_pScheduler != nullptr)
        m_pScheduler->release();
    if (m_pShaderProgram != nullptr)
        m_pShaderProgram->release();
    if (m_pUserObject != nullptr)
        m_pUserObject->release();
    if (m_pCamera != nullptr) {
        // The camera may outlive the node through another reference, so its back pointer is
        // cleared before the release.
        m_pCamera->m_pOwner = nullptr;
        m_pCamera->release();
    }
    if (m_pGrid != nullptr)
        m_pGrid->release();
    // Children outlive their parent only through other references; they must
    // not keep pointing at it.
    forEachChild(m_pChildren, [](KTNode* child) { child->m_pParent = nullptr; });
    if (m_pChildren != nullptr)
        m_pChildren->release();
    // Only a parent that did not list this node was retained by setParent. A parent that lists the
    // node holds it without being held back, so there is nothing to release for it.
    if (m_bHoldsParent)
        m_pParent->release();
}

bool KTNode::init()
{
    return true;
}

// Raises the script's frame event first, then runs the components. Without listeners the script
// engine is not even looked up.
void KTNode::update(float dt)
{
    if (hasScriptListeners()) {
        if (KTScriptEngineProtocol* pEngine = scriptEngine())
            pEngine->executeNodeEnterFrameEvent(this, dt);
    }
    if (!m_pComponentContainer->isEmpty())
        m_pComponentContainer->visit(dt);
}

// ---- Components ------------------------------------------------------------

KTComponent* KTNode::getComponent(const char* pName) const
{
    return m_pComponentContainer->get(pName);
}

bool KTNode::addComponent(KTComponent* pComponent)
{
    return m_pComponentContainer->add(pComponent);
}

bool KTNode::removeComponent(const char* pName)
{
    return m_pComponentContainer->remove(pName);
}

bool KTNode::removeComponent(KTComponent* pComponent)
{
    return m_pComponentContainer->remove(pComponent);
}

void KTNode::removeAllComponents()
{
    m_pComponentContainer->removeAll();
}

// ---- Order and depth -------------------------------------------------------

void KTNode::setZOrder(int nZOrder)
{
    _setZOrder(nZOrder);
    if (m_pParent != nullptr)
        m_pParent->reorderChild(this, nZOrder);
}

// Stores the depth and nothing else. reorderChild needs this form: setZOrder calls reorderChild on
// the parent, so using it there would recurse without end.
void KTNode::_setZOrder(int z)
{
    m_nZOrder = z;
}

int KTNode::getZOrder()
{
    return m_nZOrder;
}

void KTNode::setVertexZ(float fVertexZ)
{
    m_fVertexZ = fVertexZ;
}

float KTNode::getVertexZ()
{
    return m_fVertexZ;
}

// ---- Transform properties --------------------------------------------------

void KTNode::markTransformDirty()
{
    // The matrix and its inverse are cached separately, and both go stale with any change of
    // position, scale, rotation, skew, anchor or size.
    m_bTransformDirty = true;
    m_bInverseDirty = true;
}

void KTNode::setScaleX(float fScaleX)
{
    m_fScaleX = fScaleX;
    markTransformDirty();
}

float KTNode::getScaleX()
{
    return m_fScaleX;
}

void KTNode::setScaleY(float fScaleY)
{
    m_fScaleY = fScaleY;
    markTransformDirty();
}

float KTNode::getScaleY()
{
    return m_fScaleY;
}

void KTNode::setScale(float scale)
{
    m_fScaleX = m_fScaleY = scale;
    markTransformDirty();
}

// Reports the X scale alone, so the answer stands for both axes only while they are equal.
float KTNode::getScale()
{
    return m_fScaleX;
}

void KTNode::setScale(float fScaleX, float fScaleY)
{
    m_fScaleX = fScaleX;
    m_fScaleY = fScaleY;
    markTransformDirty();
}

// The other position setters come through here, which makes this the one place that stores the
// point and marks the matrices. The single-axis setters fill in the current value of the other
// axis.
void KTNode::setPosition(const KTPoint& position)
{
    m_tPosition = position;
    markTransformDirty();
}

const KTPoint& KTNode::getPosition()
{
    return m_tPosition;
}

void KTNode::setPosition(float x, float y)
{
    setPosition(KTPoint(x, y));
}

void KTNode::getPosition(float* x, float* y)
{
    *x = m_tPosition.x;
    *y = m_tPosition.y;
}

void KTNode::setPositionX(float x)
{
    setPosition(KTPoint(x, m_tPosition.y));
}

float KTNode::getPositionX()
{
    return m_tPosition.x;
}

void KTNode::setPositionY(float y)
{
    setPosition(KTPoint(m_tPosition.x, y));
}

float KTNode::getPositionY()
{
    return m_tPosition.y;
}

void KTNode::setSkewX(float fSkewX)
{
    m_fSkewX = fSkewX;
    markTransformDirty();
}

float KTNode::getSkewX()
{
    return m_fSkewX;
}

void KTNode::setSkewY(float fSkewY)
{
    m_fSkewY = fSkewY;
    markTransformDirty();
}

float KTNode::getSkewY()
{
    return m_fSkewY;
}

void KTNode::setAnchorPoint(const KTPoint& anchorPoint)
{
    if (anchorPoint.equals(m_tAnchorPoint))
        return;
    m_tAnchorPoint = anchorPoint;
    // The anchor in points is the fraction times the size: (0.5, 0.5) of 40 x 20 gives (20, 10).
    // setContentSize recomputes the product, so it stays right whichever of the two changes.
    m_tAnchorPointInPoints = KTPoint(m_tContentSize.width * anchorPoint.x, m_tContentSize.height * anchorPoint.y);
    markTransformDirty();
}

const KTPoint& KTNode::getAnchorPoint()
{
    return m_tAnchorPoint;
}

const KTPoint& KTNode::getAnchorPointInPoints()
{
    return m_tAnchorPointInPoints;
}

void KTNode::setContentSize(const KTSize& contentSize)
{
    if (contentSize.equals(m_tContentSize))
        return;
    m_tContentSize = contentSize;
    m_tAnchorPointInPoints = KTPoint(contentSize.width * m_tAnchorPoint.x, contentSize.height * m_tAnchorPoint.y);
    markTransformDirty();
}

const KTSize& KTNode::getContentSize() const
{
    return m_tContentSize;
}

void KTNode::setVisible(bool visible)
{
    m_bVisible = visible;
}

bool KTNode::isVisible()
{
    return m_bVisible;
}

void KTNode::setRotation(float fRotation)
{
    m_fRotationX = m_fRotationY = fRotation;
    markTransformDirty();
}

// Like getScale, reports the X value alone; setRotation keeps both axes equal, the single-axis
// setters do not.
float KTNode::getRotation()
{
    return m_fRotationX;
}

void KTNode::setRotationX(float fRotationX)
{
    m_fRotationX = fRotationX;
    markTransformDirty();
}

float KTNode::getRotationX()
{
    return m_fRotationX;
}

void KTNode::setRotationY(float fRotationY)
{
    m_fRotationY = fRotationY;
    markTransformDirty();
}

float KTNode::getRotationY()
{
    return m_fRotationY;
}

void KTNode::setOrderOfArrival(unsigned int uOrderOfArrival)
{
    m_uOrderOfArrival = uOrderOfArrival;
}

unsigned int KTNode::getOrderOfArrival()
{
    return m_uOrderOfArrival;
}

void KTNode::setGLServerState(int glServerState)
{
    m_nGLServerState = glServerState;
}

int KTNode::getGLServerState()
{
    return m_nGLServerState;
}

// When on, the position places the bottom left corner instead of the anchor, as long as the node
// is neither scaled nor rotated. Scale and rotation still act about the anchor.
void KTNode::ignoreAnchorPointForPosition(bool newValue)
{
    if (newValue == m_bIgnoreAnchorPointForPosition)
        return;
    m_bIgnoreAnchorPointForPosition = newValue;
    markTransformDirty();
}

bool KTNode::isIgnoreAnchorPointForPosition()
{
    return m_bIgnoreAnchorPointForPosition;
}

// Sets a matrix that is applied after the node's own one. nodeToParentTransform does not clear the
// flag set here, so the extra matrix also enters later recomputations.
void KTNode::setAdditionalTransform(const KTAffineTransform& additionalTransform)
{
    m_tAdditionalTransform = additionalTransform;
    m_bTransformDirty = true;
    m_bInverseDirty = true;
    m_bAdditionalTransformDirty = true;
}

// ---- Tree ------------------------------------------------------------------

void KTNode::addChild(KTNode* child)
{
    if (child == nullptr) {
        KTLog("KTNode::addChild: a null child was refused");
        return;
    }
    // Depth and tag are read from the child itself, which is why the null test has to come before
    // the call.
    addChild(child, child->m_nZOrder, child->m_nTag);
}

void KTNode::addChild(KTNode* child, int zOrder)
{
    if (child == nullptr) {
        KTLog("KTNode::addChild: a null child was refused");
        return;
    }
    addChild(child, zOrder, child->m_nTag);
}

void KTNode::addChild(KTNode* child, int zOrder, int tag)
{
    if (child == nullptr) {
        KTLog("KTNode::addChild: a null child was refused");
        return;
    }
    // A child has one parent at a time: it must be removed from the old one before it can be added
    // here.
    if (child->m_pParent != nullptr) {
        KTLog("KTNode::addChild: the child already has a parent");
        return;
    }
    // Tested before the list is touched, since setParent would refuse the loop only after the
    // child had been listed.
    if (isSelfOrAncestor(child)) {
        KTLog("KTNode::addChild: a node cannot become a child of itself or of a descendant");
        return;
    }
    if (m_pChildren == nullptr) {
        m_pChildren = new KTArray(kChildrenCapacity);
        // Scripts get this very array; only nodes may enter it, only the
        // node's own operations may take them out.
        m_pChildren->setReadOnlyForScripts(true);
    }
    m_bReorderChildDirty = true;
    // The child must be in the list before setParent runs. setParent then sees it listed and does
    // not retain the parent, which would otherwise leave the two holding each other.
    m_pChildren->addObject(child);
    child->_setZOrder(zOrder);
    child->m_nTag = tag;
    child->setParent(this);
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    // A running parent has already begun its own onEnter, so the new child gets both enter calls
    // here. Otherwise it waits until the parent's onEnter passes the call down.
    if (m_bRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Walks up from this node through m_pParent. The walk ends only because addChild and setParent use
// this very test to keep loops out of the chain.
bool KTNode::isSelfOrAncestor(const KTNode* node) const
{
    for (const KTNode* p = this; p != nullptr; p = p->m_pParent) {
        if (p == node)
            return true;
    }
    return false;
}

// Returns the first match in list order, or null. With duplicate tags the winner can therefore
// change after a sort. The walk cannot stop early, so pFound protects the first hit.
KTNode* KTNode::getChildByTag(int tag)
{
    KTNode* pFound = nullptr;
    forEachChild(m_pChildren, [&](KTNode* child) {
        if (pFound == nullptr && child->m_nTag == tag)
            pFound = child;
    });
    return pFound;
}

KTArray* KTNode::getChildren()
{
    return m_pChildren;
}

unsigned int KTNode::getChildrenCount() const
{
    return m_pChildren != nullptr ? m_pChildren->count() : 0;
}

void KTNode::setParent(KTNode* parent)
{
    // A parent chain with a loop would never end for every walk up the tree
    // (transforms, the scene, touch targets).
    if (parent != nullptr && parent->isSelfOrAncestor(this)) {
        KTLog("KTNode::setParent: a node cannot become a child of itself or of a descendant");
        return;
    }
    // Losing the parent also turns touch off, so a node that is added again has to enable it anew.
    // getScene climbs the parent chain, so the scene must be looked up before m_pParent changes.
    if (parent == nullptr && m_bTouchEnabled) {
        if (KTScene* pScene = getScene())
            pScene->removeTouchableNode(this);
        m_bTouchEnabled = false;
    }
    // addChild lists the child before it sets the parent: that parent holds
    // the child, and the child does not hold it back.
    const bool hold = parent != nullptr && !parent->listsChild(this);
    // The new parent is retained before the old one is released: when both are the same node, its
    // count cannot reach zero in between.
    if (hold)
        parent->retain();
    KTNode* pOld = m_bHoldsParent ? m_pParent : nullptr;
    m_pParent = parent;
    m_bHoldsParent = hold;
    if (pOld != nullptr)
        pOld->release();
}

bool KTNode::listsChild(KTNode* child) const
{
    if (m_pChildren == nullptr || m_pChildren->count() == 0)
        return false;
    // addChild has just appended it: the last entry is the usual answer.
    return m_pChildren->lastObject() == child || m_pChildren->containsObject(child);
}

KTNode* KTNode::getParent()
{
    return m_pParent;
}

void KTNode::removeSelf()
{
    removeFromParentAndCleanup(true);
}

void KTNode::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

// Does nothing for a node without a parent. The parent's list may hold the last reference, in
// which case the node is gone when this returns.
void KTNode::removeFromParentAndCleanup(bool cleanup)
{
    if (m_pParent != nullptr)
        m_pParent->removeChild(this, cleanup);
}

void KTNode::removeChild(KTNode* child)
{
    removeChild(child, true);
}

void KTNode::removeChild(KTNode* child, bool cleanup)
{
    // A node that is not in the list is ignored, even if it names this node as its parent through
    // setParent.
    if (m_pChildren == nullptr || child == nullptr || !m_pChildren->containsObject(child))
        return;
    detachChild(child, cleanup);
}

// Takes the child through the exit calls, the optional cleanup and the loss of its parent. The
// order matters: onExit needs the parent chain to find the scene for the touch unregistration.
// Taking the child out of the list is left to the caller.
void KTNode::detachFromRunningTree(KTNode* child, bool cleanup)
{
    if (m_bRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, the actions and scheduled calls of a running child are only paused by its
    // onExit, and its next onEnter resumes them.
    if (cleanup)
        child->cleanup();
    child->setParent(nullptr);
}

void KTNode::detachChild(KTNode* child, bool cleanup)
{
    detachFromRunningTree(child, cleanup);
    // May free the child, so it comes last and nothing touches the child afterwards.
    m_pChildren->removeObject(child);
}

void KTNode::removeChildByTag(int tag)
{
    removeChildByTag(tag, true);
}

void KTNode::removeChildByTag(int tag, bool cleanup)
{
    if (KTNode* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void KTNode::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void KTNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (m_pChildren == nullptr || m_pChildren->count() == 0)
        return;
    // The walk itself takes nothing out of the list, so no child is skipped by entries moving up;
    // the list is emptied in one go afterwards.
    forEachChild(m_pChildren, [&](KTNode* child) { detachFromRunningTree(child, cleanup); });
    m_pChildren->removeAllObjects();
}

void KTNode::reorderChild(KTNode* child, int zOrder)
{
    if (child == nullptr) {
        KTLog("KTNode::reorderChild: a null child was ignored");
        return;
    }

    m_bReorderChildDirty = true;
    // The fresh number draws the child after its siblings of the same depth, even when the depth
    // itself has not changed.
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->_setZOrder(zOrder);
}

void KTNode::sortAllChildren()
{
    // Sorting waits until a visit needs it, so a hundred children added in a row cost one sort.
    if (!m_bReorderChildDirty || m_pChildren == nullptr)
        return;
    ktSortNodesByDrawOrder(m_pChildren);
    m_bReorderChildDirty = false;
}

void ktSortNodesByDrawOrder(KTArray* nodes)
{
    // Insertion sort: stable, and cheap for the nearly sorted usual case.
    ktArray* children = nodes->data;
    KTObject** arr = children->arr;
    // The entries before i are in order at each step. With depths 0, 2, 1 the last one moves past
    // the 2 and stops at the 0, giving 0, 1, 2. The entries must be non-null nodes, since
    // drawsBefore reads them.
    for (unsigned int i = 1; i < children->num; ++i) {
        KTObject* pMoving = arr[i];
        unsigned int j = i;
        while (j > 0 && drawsBefore(static_cast<KTNode*>(pMoving), static_cast<KTNode*>(arr[j - 1]))) {
            arr[j] = arr[j - 1];
            --j;
        }
        arr[j] = pMoving;
    }
}

// ---- Attachments -----------------------------------------------------------

int KTNode::getTag() const
{
    return m_nTag;
}

void KTNode::setTag(int nTag)
{
    m_nTag = nTag;
}

void* KTNode::getUserData()
{
    return m_pUserData;
}

void KTNode::setUserData(void* pUserData)
{
    m_pUserData = pUserData;
}

KTObject* KTNode::getUserObject()
{
    return m_pUserObject;
}

void KTNode::setUserObject(KTObject* pUserObject)
{
    // The old user object may be the node itself, held only by this slot.
    KTObjectHold hold(this);
    ktAssignRetained(m_pUserObject, pUserObject);
}

KTGLProgram* KTNode::getShaderProgram()
{
    return m_pShaderProgram;
}

void KTNode::setShaderProgram(KTGLProgram* pShaderProgram)
{
    ktAssignRetained(m_pShaderProgram, pShaderProgram);
}

KTGridBase* KTNode::getGrid()
{
    return m_pGrid;
}

void KTNode::setGrid(KTGridBase* pGrid)
{
    ktAssignRetained(m_pGrid, pGrid);
}

KTCamera* KTNode::getCamera()
{
    // Created on first use and owned through the reference that new gives. The pointer back to the
    // node is not counted; the destructor clears it.
    if (m_pCamera == nullptr) {
        m_pCamera = new KTCamera();
        m_pCamera->m_pOwner = this;
    }
    return m_pCamera;
}

void KTNode::forgetCamera(KTCamera* camera)
{
    // Drops the pointer without a release, and only if it still names this camera.
    if (m_pCamera == camera)
        m_pCamera = nullptr;
}

bool KTNode::hasActiveGrid() const
{
    return m_pGrid != nullptr && m_pGrid->isActive();
}

// Returns the grid whose grab has begun, or null when the node has none or it is inactive. The
// caller passes the result to endGridDraw, which accepts null, so the two calls can be paired
// without a test.
KTGridBase* KTNode::beginGridDraw(bool withAncestors)
{
    if (!hasActiveGrid())
        return nullptr;
    // The grid that began the grab ends it, even when the visit replaced or
    // deactivated it; it is held until then.
    KTGridBase* grid = m_pGrid;
    grid->retain();
    grid->beforeDraw();
    if (withAncestors)
        transformAncestors();
    return grid;
}

// Prepares the GL state for a node that draws itself. False means that there is no shader and the
// caller has to skip its drawing. The program is made current before its uniforms are set, since
// OpenGL writes uniforms to the current program.
bool KTNode::prepareLeafDraw(const ktBlendFunc& blendFunc)
{
    if (m_pShaderProgram == nullptr)
        return false;
    ktGLEnable(m_nGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ktGLBlendFunc(blendFunc.src, blendFunc.dst);
    return true;
}

void KTNode::endGridDraw(KTGridBase* grid)
{
    if (grid == nullptr)
        return;
    grid->afterDraw(this);
    grid->release();
}

bool KTNode::isRunning()
{
    return m_bRunning;
}

// ---- Life cycle ------------------------------------------------------------

bool KTNode::hasScriptListeners() const
{
    return getScriptEventListeners() != nullptr;
}

void KTNode::raiseNodeEvent(int nAction)
{
    if (!hasScriptListeners())
        return;
    if (KTScriptEngineProtocol* pEngine = scriptEngine())
        pEngine->executeNodeEvent(this, nAction);
}

void KTNode::onEnter()
{
    // Set first: getScene answers null for a node that is not running, so the touch registration
    // below depends on it.
    m_bRunning = true;
    if (m_bTouchEnabled)
        registerWithTouchDispatcher();
    raiseNodeEvent(kKTNodeEventEnter);
    forEachChild(m_pChildren, [](KTNode* child) {
        // A child added by a handler of the enter event has already been entered by addChild,
        // because m_bRunning was true by then. The test keeps it from entering twice.
        if (!child->isRunning())
            child->onEnter();
    });
    // Callbacks and actions registered while the node was not running were added paused. They
    // start here, after the children have entered.
    if (m_pScheduler != nullptr)
        m_pScheduler->resumeTarget(this);
    if (m_pActionManager != nullptr)
        m_pActionManager->resumeTarget(this);
}

void KTNode::onEnterTransitionDidFinish()
{
    // Children come first and the node's own event last; onExitTransitionDidStart goes the other
    // way round.
    forEachChild(m_pChildren, [](KTNode* child) { child->onEnterTransitionDidFinish(); });
    raiseNodeEvent(kKTNodeEventEnterTransitionFinish);
}

void KTNode::onExitTransitionDidStart()
{
    raiseNodeEvent(kKTNodeEventExitTransitionStart);
    forEachChild(m_pChildren, [](KTNode* child) { child->onExitTransitionDidStart(); });
}

void KTNode::onExit()
{
    if (m_pScheduler != nullptr)
        m_pScheduler->pauseTarget(this);
    if (m_pActionManager != nullptr)
        m_pActionManager->pauseTarget(this);
    // Unregistering finds the scene through getScene and so must happen before m_bRunning turns
    // false.
    if (m_bTouchEnabled)
        unregisterWithTouchDispatcher();
    m_bRunning = false;
    // The children still count as running here, so they can find the scene for their own
    // unregistration. The node's exit event follows once they are out.
    forEachChild(m_pChildren, [](KTNode* child) { child->onExit(); });
    raiseNodeEvent(kKTNodeEventExit);
}

void KTNode::cleanup()
{
    // The action manager and the scheduler may hold the node's last
    // references: letting them go must not free it before the children.
    const KTObjectHold hold(this);
    // Where onExit only pauses, this removes the actions and scheduled calls for good, and does so
    // for the whole subtree.
    stopAllActions();
    if (m_pScheduler != nullptr)
        m_pScheduler->unscheduleAllForTarget(this);
    forEachChild(m_pChildren, [](KTNode* child) { child->cleanup(); });
    raiseNodeEvent(kKTNodeEventCleanup);
}

// ---- Drawing and boxes -----------------------------------------------------

void KTNode::draw() {}

void KTNode::visit()
{
    visitTransformed(false);
}

void KTNode::visitSelfDrawn()
{
    visitTransformed(true);
}

// The common path of visit and visitSelfDrawn. With selfDrawn the children are sorted but not
// visited, so draw has to take care of them itself; otherwise draw is called directly only for a
// node without children, and visitChildren calls it in between.
void KTNode::visitTransformed(bool selfDrawn)
{
    // A hidden node uses up a number too, but its subtree is not reached.
    m_nDrawOrder = ++s_globalDrawOrder;
    if (!m_bVisible)
        return;
    kmGLPushMatrix();
    // The grab begins before the node's transform is multiplied in and ends before the pop, so
    // both ends lie between this node's push and pop.
    KTGridBase* grid = beginGridDraw(false);
    transform();
    if (selfDrawn) {
        sortAllChildren();
        draw();
    } else if (m_pChildren != nullptr && m_pChildren->count() > 0) {
        visitChildren();
    } else {
        draw();
    }
    // A sibling added or reordered later at the same depth gets a number of 1 or more and sorts
    // after this node. Siblings that have all been drawn tie at 0 and keep their places.
    m_uOrderOfArrival = 0;
    endGridDraw(grid);
    kmGLPopMatrix();
}

// Only a hint to the CPU cache, without effect on the result. Asking for the storage reads
// m_pChildren->data, which is why the array object has to be asked for at an earlier step.
void KTNode::prefetchChildList(KTObject* object, bool storage)
{
    const auto* node = static_cast<const KTNode*>(object);
    if (node == nullptr || node->m_pChildren == nullptr)
        return;
    if (storage)
        __builtin_prefetch(node->m_pChildren->data);
    else
        __builtin_prefetch(node->m_pChildren);
}

void KTNode::visitChildren()
{
    // Needs a children list, which visitTransformed has checked. Children of depth -1, 0 and 2
    // give this order: the child at -1, the node itself, the child at 0, the child at 2.
    sortAllChildren();
    ktArray* children = m_pChildren->data;
    unsigned int i = 0;
    for (; i < children->num; ++i) {
        KTNode* child = static_cast<KTNode*>(children->arr[i]);
        // The index is kept, so the second loop goes on with this very entry.
        if (child == nullptr || child->m_nZOrder >= 0)
            break;
        child->visit();
    }
    draw();
    // The count is read again after each child: children added by a visit
    // are reached in the same frame. A child's own children list lies two
    // blocks away from it (the array and its storage): with many children
    // that have children (armatures, skeletons, labels) each visit would
    // wait for both in turn. They are asked for a few children ahead, the
    // array first, then its storage.
    constexpr unsigned int kAhead = 2;
    // At i = 0 the array of child 4 and the storage of child 2 are asked for; at i = 2 the storage
    // of child 4 follows.
    for (; i < children->num; ++i) {
        if (i + 2 * kAhead < children->num)
            prefetchChildList(children->arr[i + 2 * kAhead], false);
        if (i + kAhead < children->num)
            prefetchChildList(children->arr[i + kAhead], true);
        if (KTNode* child = static_cast<KTNode*>(children->arr[i]))
            child->visit();
    }
}

void KTNode::transform()
{
    kmMat4 transform4x4;
    CGAffineToGL(nodeToParentTransform(), transform4x4.mat);
    // Entry 14 is the translation along z, which the 2D transform does not carry.
    transform4x4.mat[14] = m_fVertexZ;
    kmGLMultMatrix(&transform4x4);

    // The camera is applied about the anchor: move there, let it look, move back. An anchor at the
    // origin saves both moves, and with an active grid the camera is left out here.
    if (m_pCamera != nullptr && !hasActiveGrid()) {
        const KTPoint& ap = m_tAnchorPointInPoints;
        const bool translate = !ap.equals(KTPointZero);
        if (translate)
            kmGLTranslatef(ap.x, ap.y, 0);
        m_pCamera->locate();
        if (translate)
            kmGLTranslatef(-ap.x, -ap.y, 0);
    }
}

void KTNode::transformAncestors()
{
    if (m_pParent == nullptr)
        return;
    // The recursion reaches the root first, so the matrices are multiplied from the outermost
    // ancestor inwards. The node's own transform is not included.
    m_pParent->transformAncestors();
    m_pParent->transform();
}

KTRect KTNode::boundingBox()
{
    // The content rectangle starts at the node's own origin and is carried into the parent's
    // space. Children take no part, unlike in getCascadeBoundingBox.
    KTRect rect(0, 0, m_tContentSize.width, m_tContentSize.height);
    return KTRectApplyAffineTransform(rect, nodeToParentTransform());
}

KTRect KTNode::getCascadeBoundingBox()
{
    // A box set by setCascadeBoundingBox wins while it has an area. What is computed below is not
    // stored, so each call walks the visible subtree again.
    if (hasArea(m_tCascadeBoundingBox))
        return m_tCascadeBoundingBox;
    KTRect box;
    bool bHasBox = false;
    forEachChild(m_pChildren, [&](KTNode* child) {
        if (child->isVisible())
            addToBox(box, bHasBox, child->getCascadeBoundingBox());
    });
    // The node's own rectangle is taken to world space, because the children's computed boxes are
    // already there. A box set by hand has to be in world coordinates for the same reason.
    if (m_tContentSize.width > 0 && m_tContentSize.height > 0) {
        KTRect own(0, 0, m_tContentSize.width, m_tContentSize.height);
        addToBox(box, bHasBox, KTRectApplyAffineTransform(own, nodeToWorldTransform()));
    }
    return box;
}

void KTNode::setCascadeBoundingBox(const KTRect& boundingBox)
{
    m_tCascadeBoundingBox = boundingBox;
}

void KTNode::resetCascadeBoundingBox()
{
    // A rectangle without area is the sign for getCascadeBoundingBox to compute the box anew.
    m_tCascadeBoundingBox = KTRectZero;
}

// ---- Scheduler ---------------------------------------------------------------

void KTNode::setScheduler(KTScheduler* scheduler)
{
    if (scheduler == m_pScheduler)
        return;
    if (m_pScheduler != nullptr) {
        // Scheduled calls are not carried over: whatever was registered with the old scheduler
        // ends here and must be scheduled again.
        m_pScheduler->unscheduleAllForTarget(this);
        m_pScheduler->release();
    }
    if (scheduler != nullptr)
        scheduler->retain();
    m_pScheduler = scheduler;
}

KTScheduler* KTNode::getScheduler()
{
    return m_pScheduler;
}

void KTNode::scheduleUpdate()
{
    scheduleUpdateWithPriority(0);
}

void KTNode::scheduleUpdateWithPriority(int priority)
{
    // Registered as paused while the node is not running; onEnter resumes it. schedule and
    // runAction pass the same flag.
    if (m_pScheduler != nullptr)
        m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
}

void KTNode::unscheduleUpdate()
{
    if (m_pScheduler != nullptr)
        m_pScheduler->unscheduleUpdateForTarget(this);
}

void KTNode::schedule(SEL_SCHEDULE selector)
{
    schedule(selector, 0, kKTRepeatForever, 0);
}

void KTNode::schedule(SEL_SCHEDULE selector, float interval)
{
    schedule(selector, interval, kKTRepeatForever, 0);
}

void KTNode::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay)
{
    if (m_pScheduler != nullptr)
        m_pScheduler->scheduleSelector(selector, this, interval, repeat, delay, !m_bRunning);
}

void KTNode::unschedule(SEL_SCHEDULE selector)
{
    if (selector == nullptr || m_pScheduler == nullptr)
        return;
    m_pScheduler->unscheduleSelector(selector, this);
}

void KTNode::unscheduleAllSelectors()
{
    if (m_pScheduler != nullptr)
        m_pScheduler->unscheduleAllForTarget(this);
}

void KTNode::resumeSchedulerAndActions()
{
    if (m_pScheduler != nullptr)
        m_pScheduler->resumeTarget(this);
    if (m_pActionManager != nullptr)
        m_pActionManager->resumeTarget(this);
}

void KTNode::pauseSchedulerAndActions()
{
    // Pauses this node alone, not its children. A later onEnter resumes it, so the pause does not
    // last through leaving and entering the tree again.
    if (m_pScheduler != nullptr)
        m_pScheduler->pauseTarget(this);
    if (m_pActionManager != nullptr)
        m_pActionManager->pauseTarget(this);
}

// ---- Actions -----------------------------------------------------------------

void KTNode::setActionManager(KTActionManager* actionManager)
{
    if (actionManager == m_pActionManager)
        return;
    // Actions are not moved over: the old manager drops this node first.
    if (m_pActionManager != nullptr)
        m_pActionManager->removeAllActionsFromTarget(this);
    ktAssignRetained(m_pActionManager, actionManager);
}

KTActionManager* KTNode::getActionManager()
{
    return m_pActionManager;
}

KTAction* KTNode::runAction(KTAction* action)
{
    if (action == nullptr) {
        KTLog("KTNode::runAction: a null action was refused");
        return nullptr;
    }
    if (m_pActionManager != nullptr)
        m_pActionManager->addAction(action, this, !m_bRunning);
    // Handed back even when the node has no action manager, so a returned action is no proof that
    // it was started.
    return action;
}

void KTNode::stopAllActions()
{
    if (m_pActionManager != nullptr)
        m_pActionManager->removeAllActionsFromTarget(this);
}

void KTNode::stopAction(KTAction* action)
{
    // The manager gets the action without this node, whereas the calls by tag name the node as the
    // target.
    if (m_pActionManager != nullptr)
        m_pActionManager->removeAction(action);
}

void KTNode::stopActionByTag(int tag)
{
    if (m_pActionManager != nullptr)
        m_pActionManager->removeActionByTag(tag, this);
}

KTAction* KTNode::getActionByTag(int tag)
{
    return m_pActionManager == nullptr ? nullptr : m_pActionManager->getActionByTag(tag, this);
}

unsigned int KTNode::numberOfRunningActions()
{
    return m_pActionManager == nullptr ? 0 : m_pActionManager->numberOfRunningActionsInTarget(this);
}

// ---- Transforms --------------------------------------------------------------

void KTNode::updateTransform()
{
    // Numbers the subtree in list order without sorting or drawing it, and touches no matrix.
    m_nDrawOrder = ++s_globalDrawOrder;
    forEachChild(m_pChildren, [](KTNode* child) { child->updateTransform(); });
}

// Builds the matrix from position, anchor, scale, rotation and skew; cx and sx come from
// m_fRotationX, cy and sy from m_fRotationY. Position (100, 50), anchor point (20, 10) and scale 2
// without rotation give the translation (60, 30), so the anchor lands on 60 + 2 * 20 = 100 and 30
// + 2 * 10 = 50, the position.
inline __attribute__((always_inline)) KTAffineTransform KTNode::composeTransform(float cx, float sx, float cy,
                                                                                 float sy) const
{
    float x = m_tPosition.x;
    float y = m_tPosition.y;
    if (m_bIgnoreAnchorPointForPosition) {
        x += m_tAnchorPointInPoints.x;
        y += m_tAnchorPointInPoints.y;
    }

    const bool bNeedsSkew = m_fSkewX != 0 || m_fSkewY != 0;
    const float apx = m_tAnchorPointInPoints.x;
    const float apy = m_tAnchorPointInPoints.y;
    // The exact test spares most nodes (anchored at their origin) the
    // out-of-line tolerant comparison.
    const bool bHasAnchor = (apx != 0 || apy != 0) && !m_tAnchorPointInPoints.equals(KTPointZero);
    // Without skew the anchor is folded into the translation directly.
    if (!bNeedsSkew && bHasAnchor) {
        // Subtracts the spot to which scale and rotation take the anchor, which saves a matrix
        // product. Skew would move that spot, so the skewed case subtracts the anchor at the end
        // instead.
        x += -cy * apx * m_fScaleX + sx * apy * m_fScaleY;
        y += -sy * apx * m_fScaleX - cx * apy * m_fScaleY;
    }

    // The node's x axis follows m_fRotationY and its y axis m_fRotationX, so unequal angles tilt
    // the axes against each other.
    KTAffineTransform t = {cy * m_fScaleX, sy * m_fScaleX, -sx * m_fScaleY, cx * m_fScaleY, x, y};
    if (!bNeedsSkew)
        return t;
    // Skew acts in the node's space, before rotation and scale, once the
    // anchor has been subtracted.
    KTAffineTransform skew = {1.0f, std::tan(m_fSkewY * kRadiansPerDegree), std::tan(m_fSkewX * kRadiansPerDegree),
                              1.0f, 0, 0};
    t = KTAffineTransformConcat(skew, t);
    if (bHasAnchor)
        t = KTAffineTransformTranslate(t, -apx, -apy);
    return t;
}

KTAffineTransform KTNode::nodeToParentTransform()
{
    if (!m_bTransformDirty)
        return m_tTransform;
    // Most nodes are not rotated: with the cosines and sines as constants
    // the compiler drops the terms they cancel (and keeps those that could
    // change a result, e.g. the sign of a zero), so both cases give the same
    // bits as the one formula.
    KTAffineTransform t;
    if (m_fRotationX == 0 && m_fRotationY == 0) {
        t = composeTransform(1, 0, 1, 0);
    } else {
        // The sign is turned because positive angles go clockwise with y pointing up: 90 degrees
        // gives cosine 0 and sine -1, which takes the point (1, 0) to (0, -1).
        const float radiansX = -m_fRotationX * kRadiansPerDegree;
        const float radiansY = -m_fRotationY * kRadiansPerDegree;
        t = composeTransform(std::cos(radiansX), std::sin(radiansX), std::cos(radiansY), std::sin(radiansY));
    }
    if (m_bAdditionalTransformDirty)
        t = KTAffineTransformConcat(t, m_tAdditionalTransform);
    m_tTransform = t;
    // Clears this flag only; the inverse may still be stale and has a flag of its own.
    m_bTransformDirty = false;
    return t;
}

KTAffineTransform KTNode::parentToNodeTransform()
{
    if (m_bInverseDirty) {
        // Goes through nodeToParentTransform rather than m_tTransform, so a stale matrix is
        // rebuilt before it is inverted.
        m_tInverse = KTAffineTransformInvert(nodeToParentTransform());
        m_bInverseDirty = false;
    }
    return m_tInverse;
}

KTAffineTransform KTNode::nodeToWorldTransform()
{
    KTAffineTransform t = nodeToParentTransform();
    // Puts each ancestor's matrix after what has been gathered so far, up to the root. The result
    // is not cached, since a change in an ancestor does not mark this node dirty. Vertex z and
    // cameras are not part of it.
    for (KTNode* p = m_pParent; p != nullptr; p = p->getParent())
        t = KTAffineTransformConcat(t, p->nodeToParentTransform());
    return t;
}

KTAffineTransform KTNode::worldToNodeTransform()
{
    // Composes and inverts the whole chain on each call, so for many points it is cheaper to keep
    // the matrix than to call convertToNodeSpace each time.
    return KTAffineTransformInvert(nodeToWorldTransform());
}

KTPoint KTNode::convertToNodeSpace(const KTPoint& worldPoint)
{
    return __KTPointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

KTPoint KTNode::convertToWorldSpace(const KTPoint& nodePoint)
{
    return __KTPointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

KTPoint KTNode::convertToNodeSpaceAR(const KTPoint& worldPoint)
{
    // Measures from the anchor instead of the bottom left corner: with the anchor point at (20,
    // 10) the node-space point (25, 10) becomes (5, 0).
    return convertToNodeSpace(worldPoint) - m_tAnchorPointInPoints;
}

KTPoint KTNode::convertToWorldSpaceAR(const KTPoint& nodePoint)
{
    // The anchor is added before the transform because it is given in the node's own space;
    // afterwards it would miss scale and rotation.
    return convertToWorldSpace(nodePoint + m_tAnchorPointInPoints);
}

KTPoint KTNode::convertTouchToNodeSpace(KTTouch* touch)
{
    return convertToNodeSpace(touch->getLocation());
}

KTPoint KTNode::convertTouchToNodeSpaceAR(KTTouch* touch)
{
    return convertToNodeSpaceAR(touch->getLocation());
}

// ---- Colour and opacity ------------------------------------------------------

const ktColor3B& KTNode::getColor()
{
    return m_tRealColor;
}

const ktColor3B& KTNode::getDisplayedColor()
{
    return m_tDisplayedColor;
}

GLubyte KTNode::getDisplayedOpacity()
{
    return m_cDisplayedOpacity;
}

GLubyte KTNode::getOpacity()
{
    return m_cRealOpacity;
}

void KTNode::setColor(const ktColor3B& color)
{
    // The real colour is the one asked for, the displayed one what remains after the parent's
    // tint. With cascading off, both are set equal and neither parent nor children are looked at.
    m_tDisplayedColor = m_tRealColor = color;
    if (!m_bCascadeColorEnabled)
        return;
    // White is the neutral factor: without a parent, or with one that does not cascade, the colour
    // comes out unchanged.
    ktColor3B parentColor = kWhite;
    if (m_pParent != nullptr && m_pParent->isCascadeColorEnabled())
        parentColor = m_pParent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void KTNode::setOpacity(GLubyte opacity)
{
    m_cDisplayedOpacity = m_cRealOpacity = opacity;
    if (!m_bCascadeOpacityEnabled)
        return;
    GLubyte parentOpacity = 255;
    if (m_pParent != nullptr && m_pParent->isCascadeOpacityEnabled())
        parentOpacity = m_pParent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void KTNode::updateDisplayedColor(const ktColor3B& parentColor)
{
    // A real 200 under a parent's 128 gives 200 * 128 / 255 = 100.39, cut to 100. Starting from
    // the real colour each time keeps repeated updates from darkening the result further.
    m_tDisplayedColor.r = static_cast<GLubyte>(m_tRealColor.r * parentColor.r / 255.0f);
    m_tDisplayedColor.g = static_cast<GLubyte>(m_tRealColor.g * parentColor.g / 255.0f);
    m_tDisplayedColor.b = static_cast<GLubyte>(m_tRealColor.b * parentColor.b / 255.0f);
    // Children receive the colour that is already tinted, so the factors multiply down the branch.
    // A node with cascading off ends the chain.
    if (m_bCascadeColorEnabled) {
        const ktColor3B& displayed = m_tDisplayedColor;
        forEachChild(m_pChildren, [&](KTNode* child) { child->updateDisplayedColor(displayed); });
    }
}

void KTNode::updateDisplayedOpacity(GLubyte parentOpacity)
{
    // The same product as for a colour channel: a real 128 under a parent's 128 gives 64.25, cut
    // to 64.
    m_cDisplayedOpacity = static_cast<GLubyte>(m_cRealOpacity * parentOpacity / 255.0);
    if (m_bCascadeOpacityEnabled) {
        GLubyte displayed = m_cDisplayedOpacity;
        forEachChild(m_pChildren, [&](KTNode* child) { child->updateDisplayedOpacity(displayed); });
    }
}

void KTNode::setOpacityModifyRGB(bool bValue)
{
    m_bOpacityModifyRGB = bValue;
    // Handed down without any cascade flag. KTLayerColor overrides this method with an empty one,
    // so the value stops there.
    forEachChild(m_pChildren, [&](KTNode* child) { child->setOpacityModifyRGB(bValue); });
}

bool KTNode::isOpacityModifyRGB()
{
    return m_bOpacityModifyRGB;
}

bool KTNode::isCascadeColorEnabled()
{
    return m_bCascadeColorEnabled;
}

void KTNode::setCascadeColorEnabled(bool cascadeColorEnabled)
{
    // Displayed colours are not recomputed here; the change takes effect with the next setColor or
    // the next update from the parent.
    m_bCascadeColorEnabled = cascadeColorEnabled;
}

bool KTNode::isCascadeOpacityEnabled()
{
    return m_bCascadeOpacityEnabled;
}

void KTNode::setCascadeOpacityEnabled(bool cascadeOpacityEnabled)
{
    // As with the colour, displayed opacities keep their values until the next setOpacity or
    // update from the parent.
    m_bCascadeOpacityEnabled = cascadeOpacityEnabled;
}

// ---- Scene and touch settings --------------------------------------------------

KTScene* KTNode::getScene()
{
    // The answer is null for a node that is not running, for one without a parent (so also for a
    // scene asked for its own) and, by the cast below, when the topmost ancestor is no KTScene.
    if (!m_bRunning || m_pParent == nullptr)
        return nullptr;
    KTNode* pRoot = m_pParent;
    while (pRoot->getParent() != nullptr)
        pRoot = pRoot->getParent();
    return dynamic_cast<KTScene*>(pRoot);
}

void KTNode::registerWithTouchDispatcher()
{
    if (KTScene* pScene = getScene())
        pScene->addTouchableNode(this);
}

void KTNode::unregisterWithTouchDispatcher()
{
    if (KTScene* pScene = getScene())
        pScene->removeTouchableNode(this);
}

bool KTNode::isTouchCaptureEnabled()
{
    return m_bTouchCaptureEnabled;
}

void KTNode::setTouchCaptureEnabled(bool value)
{
    m_bTouchCaptureEnabled = value;
}

bool KTNode::isTouchSwallowEnabled()
{
    return m_bTouchSwallowEnabled;
}

void KTNode::setTouchSwallowEnabled(bool value)
{
    m_bTouchSwallowEnabled = value;
}

bool KTNode::isTouchEnabled()
{
    return m_bTouchEnabled;
}

void KTNode::setTouchEnabled(bool value)
{
    if (value == m_bTouchEnabled)
        return;
    m_bTouchEnabled = value;
    // Outside the running tree only the flag is kept; onEnter registers the node later.
    if (!m_bRunning)
        return;
    if (value)
        registerWithTouchDispatcher();
    else
        unregisterWithTouchDispatcher();
}

void KTNode::setTouchMode(int mode)
{
    if (mode == m_nTouchMode)
        return;
    m_nTouchMode = mode;
    // Registering again puts the node at the end of its scene's list, where
    // the scene's records see the new mode.
    if (m_bTouchEnabled) {
        // Both calls are needed: setTouchEnabled ignores a value equal to the current one, so true
        // alone would do nothing.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int KTNode::getTouchMode()
{
    return m_nTouchMode;
}

// ---- Script touch hooks --------------------------------------------------------

int KTNode::executeScriptTouchHandler(int nEventType, KTTouch* pTouch, int phase)
{
    KTScriptEngineProtocol* pEngine = scriptEngine();
    // Without a script engine the answer is 0, which the capture hooks for a single touch turn
    // into false.
    return pEngine != nullptr ? pEngine->executeNodeTouchEvent(this, nEventType, pTouch, phase) : 0;
}

int KTNode::executeScriptTouchHandler(int nEventType, KTSet* pTouches, int phase)
{
    KTScriptEngineProtocol* pEngine = scriptEngine();
    return pEngine != nullptr ? pEngine->executeNodeTouchesEvent(this, nEventType, pTouches, phase) : 0;
}

bool KTNode::ktTouchCaptureBegan(KTTouch* pTouch, KTNode*)
{
    // Without listeners the answer is true; with them it is the script's, where 0 counts as false.
    if (!hasScriptListeners())
        return true;
    return executeScriptTouchHandler(kKTScriptTouchBegan, pTouch, kKTScriptTouchPhaseCapturing) != 0;
}

bool KTNode::ktTouchCaptureMoved(KTTouch* pTouch, KTNode*)
{
    if (!hasScriptListeners())
        return true;
    return executeScriptTouchHandler(kKTScriptTouchMoved, pTouch, kKTScriptTouchPhaseCapturing) != 0;
}

void KTNode::ktTouchCaptureEnded(KTTouch* pTouch, KTNode*)
{
    // Ended and cancelled have no answer to give, so the script's return value is dropped.
    if (hasScriptListeners())
        executeScriptTouchHandler(kKTScriptTouchEnded, pTouch, kKTScriptTouchPhaseCapturing);
}

void KTNode::ktTouchCaptureCancelled(KTTouch* pTouch, KTNode*)
{
    if (hasScriptListeners())
        executeScriptTouchHandler(kKTScriptTouchCancelled, pTouch, kKTScriptTouchPhaseCapturing);
}

void KTNode::ktTouchesCaptureBegan(KTSet* pTouches, KTNode*)
{
    // The set versions hand over all touches in one call and, unlike ktTouchCaptureBegan, report
    // nothing back.
    if (hasScriptListeners())
        executeScriptTouchHandler(kKTScriptTouchBegan, pTouches, kKTScriptTouchPhaseCapturing);
}

void KTNode::ktTouchesCaptureMoved(KTSet* pTouches, KTNode*)
{
    if (hasScriptListeners())
        executeScriptTouchHandler(kKTScriptTouchMoved, pTouches, kKTScriptTouchPhaseCapturing);
}

void KTNode::ktTouchesCaptureEnded(KTSet* pTouches, KTNode*)
{
    if (hasScriptListeners())
        executeScriptTouchHandler(kKTScriptTouchEnded, pTouches, kKTScriptTouchPhaseCapturing);
}

void KTNode::ktTouchesCaptureCancelled(KTSet* pTouches, KTNode*)
{
    if (hasScriptListeners())
        executeScriptTouchHandler(kKTScriptTouchCancelled, pTouches, kKTScriptTouchPhaseCapturing);
}

void KTNode::ktTouchesCaptureAdded(KTSet* pTouches, KTNode*)
{
    if (hasScriptListeners())
        executeScriptTouchHandler(kKTScriptTouchAdded, pTouches, kKTScriptTouchPhaseCapturing);
}

void KTNode::ktTouchesCaptureRemoved(KTSet* pTouches, KTNode*)
{
    if (hasScriptListeners())
        executeScriptTouchHandler(kKTScriptTouchRemoved, pTouches, kKTScriptTouchPhaseCapturing);
}

bool KTNode::ktTouchBegan(KTTouch* pTouch, KTEvent*)
{
    // The script's answer only decides which listeners follow the touch; the
    // node itself always takes it.
    if (hasScriptListeners())
        executeScriptTouchHandler(kKTScriptTouchBegan, pTouch, kKTScriptTouchPhaseTargeting);
    return true;
}

void KTNode::ktTouchMoved(KTTouch* pTouch, KTEvent*)
{
    // The same script call as in the capture hooks, but with the targeting phase, by which the
    // script side can tell the two apart.
    if (hasScriptListeners())
        executeScriptTouchHandler(kKTScriptTouchMoved, pTouch, kKTScriptTouchPhaseTargeting);
}

void KTNode::ktTouchEnded(KTTouch* pTouch, KTEvent*)
{
    if (hasScriptListeners())
        executeScriptTouchHandler(kKTScriptTouchEnded, pTouch, kKTScriptTouchPhaseTargeting);
}

void KTNode::ktTouchCancelled(KTTouch* pTouch, KTEvent*)
{
    if (hasScriptListeners())
        executeScriptTouchHandler(kKTScriptTouchCancelled, pTouch, kKTScriptTouchPhaseTargeting);
}

void KTNode::ktTouchesBegan(KTSet* pTouches, KTEvent*)
{
    if (hasScriptListeners())
        executeScriptTouchHandler(kKTScriptTouchBegan, pTouches, kKTScriptTouchPhaseTargeting);
}

void KTNode::ktTouchesMoved(KTSet* pTouches, KTEvent*)
{
    if (hasScriptListeners())
        executeScriptTouchHandler(kKTScriptTouchMoved, pTouches, kKTScriptTouchPhaseTargeting);
}

void KTNode::ktTouchesEnded(KTSet* pTouches, KTEvent*)
{
    if (hasScriptListeners())
        executeScriptTouchHandler(kKTScriptTouchEnded, pTouches, kKTScriptTouchPhaseTargeting);
}

void KTNode::ktTouchesCancelled(KTSet* pTouches, KTEvent*)
{
    if (hasScriptListeners())
        executeScriptTouchHandler(kKTScriptTouchCancelled, pTouches, kKTScriptTouchPhaseTargeting);
}

void KTNode::ktTouchesAdded(KTSet* pTouches, KTEvent*)
{
    // Added and removed touches are reported as sets only; the single-touch hooks have no
    // counterpart.
    if (hasScriptListeners())
        executeScriptTouchHandler(kKTScriptTouchAdded, pTouches, kKTScriptTouchPhaseTargeting);
}

void KTNode::ktTouchesRemoved(KTSet* pTouches, KTEvent*)
{
    if (hasScriptListeners())
        executeScriptTouchHandler(kKTScriptTouchRemoved, pTouches, kKTScriptTouchPhaseTargeting);
}

} // namespace kite
