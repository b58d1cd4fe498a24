#pragma once
// The element of the scene graph. A node has a local transform (position,
// anchor, scale, rotation, skew, an optional additional transform), a content
// size, children ordered by z-order and arrival, a parent (not retained), a
// running state driven by onEnter/onExit, the director's scheduler and
// action manager (its actions pause while it is not running), a colour
// and opacity that may cascade to its children, and touch settings through
// which its scene delivers touches to it. Geometry is in points, angles in
// degrees (clockwise), colour and opacity channels in 0-255. Main thread only.
//
// Transforms are lazy: setters only mark them dirty, and nodeToParentTransform
// recomputes them once per change.

#include "kite/core/director/KTScriptEventDispatcher.h"
#include "kite/core/director/KTTimer.h"
#include "kite/core/director/KTTouchDelegate.h"
#include "kite/core/objects/KTAffineTransform.h"
#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/ktTypes.h"
#include "kite/host/OpenGLES.h"

namespace kite {

class KTAction;
class KTActionManager;
class KTArray;
class KTCamera;
class KTComponent;
class KTComponentContainer;
class KTGLProgram;
class KTGridBase;
class KTScene;
class KTScheduler;
class KTSet;
class KTTouch;

/// Touch modes of a node (script constants): the whole set of touches
/// through the touch-set callbacks, or one touch followed through the
/// single-touch callbacks.
enum
{
    kKTTouchesAllAtOnce = 0,
    kKTTouchesOneByOne = 1,
};

/// Writes t as a column-major 4x4 GL matrix (z row and column identity).
void CGAffineToGL(const KTAffineTransform& t, float m[16]);

class KTNode : public KTScriptEventDispatcher, public KTTouchDelegate
{
public:
    /// A new autoreleased node; null when init fails.
    static KTNode* create();

    /// Takes the director's scheduler and action manager (retained).
    KTNode();
    /// Releases what the node holds; remaining children lose their parent
    /// without onExit or cleanup.
    ~KTNode() override;

    /// Runs the node's frame listeners, then its components' updates; called
    /// only when scheduleUpdate was asked.
    void update(float dt) override;

    /// Nothing to set up here; true.
    virtual bool init();

    // Order and depth.
    /// Stores the z-order and makes the parent re-sort its children.
    virtual void setZOrder(int nZOrder);
    /// Stores the z-order only.
    virtual void _setZOrder(int z);
    virtual int getZOrder();
    /// Depth written into the model-view matrix when drawing.
    virtual void setVertexZ(float fVertexZ);
    virtual float getVertexZ();

    // Scale.
    virtual void setScaleX(float fScaleX);
    virtual float getScaleX();
    virtual void setScaleY(float fScaleY);
    virtual float getScaleY();
    virtual void setScale(float scale);
    /// The x scale.
    virtual float getScale();
    virtual void setScale(float fScaleX, float fScaleY);

    // Position, in the parent's space.
    virtual void setPosition(const KTPoint& position);
    virtual const KTPoint& getPosition();
    /// These three go through setPosition(const KTPoint&), so overrides see every change.
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y);
    virtual void setPositionX(float x);
    virtual float getPositionX();
    virtual void setPositionY(float y);
    virtual float getPositionY();

    // Skew, degrees.
    virtual void setSkewX(float fSkewX);
    virtual float getSkewX();
    virtual void setSkewY(float fSkewY);
    virtual float getSkewY();

    // Anchor (normalised 0..1 of the content size) and content size.
    virtual void setAnchorPoint(const KTPoint& anchorPoint);
    virtual const KTPoint& getAnchorPoint();
    /// The anchor in the node's own space.
    virtual const KTPoint& getAnchorPointInPoints();
    virtual void setContentSize(const KTSize& contentSize);
    virtual const KTSize& getContentSize() const;

    /// Invisible nodes and their subtrees are not drawn.
    virtual void setVisible(bool visible);
    virtual bool isVisible();
    /// Rotation about the anchor, degrees clockwise, on both axes.
    virtual void setRotation(float fRotation);
    /// The x rotation.
    virtual float getRotation();
    virtual void setRotationX(float fRotationX);
    virtual float getRotationX();
    virtual void setRotationY(float fRotationY);
    virtual float getRotationY();

    /// Tie-breaker among siblings of equal z-order (lower first).
    virtual void setOrderOfArrival(unsigned int uOrderOfArrival);
    virtual unsigned int getOrderOfArrival();
    virtual void setGLServerState(int glServerState);
    virtual int getGLServerState();
    /// True: the position places the lower-left corner instead of the anchor.
    virtual void ignoreAnchorPointForPosition(bool newValue);
    virtual bool isIgnoreAnchorPointForPosition();

    // Tree.
    /// Adds with the child's own z-order and tag.
    virtual void addChild(KTNode* child);
    /// Adds with the child's own tag.
    virtual void addChild(KTNode* child, int zOrder);
    /// Retains the child and makes this node its parent; the child enters
    /// when this node is running. Null, a child that already has a parent and
    /// this node or one of its ancestors are refused with a log line.
    virtual void addChild(KTNode* child, int zOrder, int tag);
    /// The first child with the tag, or null.
    virtual KTNode* getChildByTag(int tag);
    /// The children (KTArray of KTNode); null before the first addChild.
    virtual KTArray* getChildren();
    virtual unsigned int getChildrenCount() const;
    /// Null takes the node out of its scene's touch dispatch and turns its touch off.
    /// A parent that does not list this node among its children (one a
    /// script set) is retained while it is the parent: nothing else would
    /// keep it alive for this node's walks up the tree.
    virtual void setParent(KTNode* parent);
    virtual KTNode* getParent();
    virtual void removeSelf();
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(KTNode* child);
    /// Exits a running child, cleans it up when asked, and releases it.
    virtual void removeChild(KTNode* child, bool cleanup);
    virtual void removeChildByTag(int tag);
    virtual void removeChildByTag(int tag, bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    /// New z-order and a new order of arrival (behind its equals).
    virtual void reorderChild(KTNode* child, int zOrder);
    /// Stable sort by z-order then order of arrival; only when marked.
    virtual void sortAllChildren();

    // Attachments.
    /// The grid the node is drawn through while it is active, or null.
    virtual KTGridBase* getGrid();
    /// Retained.
    virtual void setGrid(KTGridBase* pGrid);
    virtual int getTag() const;
    virtual void setTag(int nTag);
    /// Not owned.
    virtual void* getUserData();
    virtual void setUserData(void* pUserData);
    virtual KTObject* getUserObject();
    /// Retained.
    virtual void setUserObject(KTObject* pUserObject);
    virtual KTGLProgram* getShaderProgram();
    /// Retained.
    virtual void setShaderProgram(KTGLProgram* pShaderProgram);
    /// The node's camera, made on the first call and owned by the node.
    virtual KTCamera* getCamera();
    /// Between onEnter and onExit.
    virtual bool isRunning();

    // Life cycle; each raises its node event to the script listeners.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    /// Stops the node's actions and timers, then its children's.
    virtual void cleanup();

    // Drawing and boxes.
    /// Draws the node itself; nothing here.
    virtual void draw();
    /// Draws the subtree: children of negative z-order, the node, the others.
    virtual void visit();
    /// The content rectangle in the parent's space.
    virtual KTRect boundingBox();
    /// The world-space hit rectangle: the stored one when set, else the union
    /// of the visible children's and the node's own content box.
    virtual KTRect getCascadeBoundingBox();
    virtual void setCascadeBoundingBox(const KTRect& boundingBox);
    virtual void resetCascadeBoundingBox();

    /// Stops the node's timers on the old scheduler; retains the new one.
    virtual void setScheduler(KTScheduler* scheduler);
    virtual KTScheduler* getScheduler();
    /// Stops the node's actions on the old manager; retains the new one.
    virtual void setActionManager(KTActionManager* actionManager);
    virtual KTActionManager* getActionManager();

    // Transforms.
    /// Numbers the node (and its subtree) in draw order without drawing.
    virtual void updateTransform();
    virtual KTAffineTransform nodeToParentTransform();
    virtual KTAffineTransform parentToNodeTransform();
    /// Not cached.
    virtual KTAffineTransform nodeToWorldTransform();
    virtual KTAffineTransform worldToNodeTransform();

    // Colour and opacity (0-255 channels).
    virtual const ktColor3B& getColor();
    virtual const ktColor3B& getDisplayedColor();
    virtual GLubyte getDisplayedOpacity();
    virtual GLubyte getOpacity();
    /// Sets the real colour and recomputes the displayed one from the parent's.
    virtual void setColor(const ktColor3B& color);
    virtual void setOpacity(GLubyte opacity);
    /// Stored, and passed to every descendant.
    virtual void setOpacityModifyRGB(bool bValue);
    virtual bool isOpacityModifyRGB();
    virtual bool isCascadeColorEnabled();
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled);
    /// Displayed = real x parent / 255 per channel; passed down when cascading.
    virtual void updateDisplayedColor(const ktColor3B& parentColor);
    virtual bool isCascadeOpacityEnabled();
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled);
    virtual void updateDisplayedOpacity(GLubyte parentOpacity);

    // Scene and touch.
    /// The scene at the root of the tree while running, or null.
    virtual KTScene* getScene();
    /// Adds the node to its scene's touchable nodes.
    virtual void registerWithTouchDispatcher();
    virtual void unregisterWithTouchDispatcher();
    /// Whether touches may reach this node's subtree at all (capture phase).
    virtual bool isTouchCaptureEnabled();
    virtual void setTouchCaptureEnabled(bool value);
    /// Whether a touch this node takes is hidden from the nodes under it.
    virtual bool isTouchSwallowEnabled();
    virtual void setTouchSwallowEnabled(bool value);
    /// Capture phase: pTarget is the node being hit (this node or a descendant).
    virtual bool ktTouchCaptureBegan(KTTouch* pTouch, KTNode* pTarget);
    virtual bool ktTouchCaptureMoved(KTTouch* pTouch, KTNode* pTarget);
    virtual void ktTouchCaptureEnded(KTTouch* pTouch, KTNode* pTarget);
    virtual void ktTouchCaptureCancelled(KTTouch* pTouch, KTNode* pTarget);
    virtual void ktTouchesCaptureBegan(KTSet* pTouches, KTNode* pTarget);
    virtual void ktTouchesCaptureMoved(KTSet* pTouches, KTNode* pTarget);
    virtual void ktTouchesCaptureEnded(KTSet* pTouches, KTNode* pTarget);
    virtual void ktTouchesCaptureCancelled(KTSet* pTouches, KTNode* pTarget);
    virtual void ktTouchesCaptureAdded(KTSet* pTouches, KTNode* pTarget);
    virtual void ktTouchesCaptureRemoved(KTSet* pTouches, KTNode* pTarget);
    virtual bool isTouchEnabled();
    /// Registers or unregisters at once when running, else at the next onEnter.
    virtual void setTouchEnabled(bool value);
    /// kKTTouchesAllAtOnce or kKTTouchesOneByOne.
    virtual void setTouchMode(int mode);
    virtual int getTouchMode();
    /// Target phase; began always claims the touch.
    bool ktTouchBegan(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchMoved(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchEnded(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchCancelled(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchesBegan(KTSet* pTouches, KTEvent* pEvent) override;
    void ktTouchesMoved(KTSet* pTouches, KTEvent* pEvent) override;
    void ktTouchesEnded(KTSet* pTouches, KTEvent* pEvent) override;
    void ktTouchesCancelled(KTSet* pTouches, KTEvent* pEvent) override;
    virtual void ktTouchesAdded(KTSet* pTouches, KTEvent* pEvent);
    virtual void ktTouchesRemoved(KTSet* pTouches, KTEvent* pEvent);
    /// Passes a touch event (0 began .. 5 removed) in a phase (0 capturing,
    /// 1 targeting) to the script engine; its answer, 0 without an engine.
    virtual int executeScriptTouchHandler(int nEventType, KTTouch* pTouch, int phase);
    virtual int executeScriptTouchHandler(int nEventType, KTSet* pTouches, int phase);

    // Components (through the node's own container).
    /// The component of that name, or null.
    KTComponent* getComponent(const char* pName) const;
    /// False for null or when one of the same name is there.
    virtual bool addComponent(KTComponent* pComponent);
    virtual bool removeComponent(const char* pName);
    virtual bool removeComponent(KTComponent* pComponent);
    /// Also unschedules the node's update.
    virtual void removeAllComponents();

    // Plain members.
    /// Stored and folded into every later recomputation of the transform.
    void setAdditionalTransform(const KTAffineTransform& additionalTransform);
    /// Multiplies the current model-view matrix by the node's transform, and
    /// by its camera about the anchor point unless an active grid applies it.
    void transform();
    /// The ancestors' transforms, outermost first.
    void transformAncestors();
    /// Sequence number of the node's last visit in the current frame.
    int getDrawOrder() const { return m_nDrawOrder; }

    KTPoint convertToNodeSpace(const KTPoint& worldPoint);
    KTPoint convertToWorldSpace(const KTPoint& nodePoint);
    /// Relative to the anchor.
    KTPoint convertToNodeSpaceAR(const KTPoint& worldPoint);
    KTPoint convertToWorldSpaceAR(const KTPoint& nodePoint);
    KTPoint convertTouchToNodeSpace(KTTouch* touch);
    KTPoint convertTouchToNodeSpaceAR(KTTouch* touch);

    /// Timers run while the node runs (they are paused otherwise).
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    /// Every frame.
    void schedule(SEL_SCHEDULE selector);
    /// Every interval seconds (0: every frame), for ever.
    void schedule(SEL_SCHEDULE selector, float interval);
    /// repeat more times after the first firing, which comes after delay seconds.
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    /// Nothing for a null selector.
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors();
    void resumeSchedulerAndActions();
    void pauseSchedulerAndActions();

    // Actions, through the node's action manager.
    /// Starts the action on this node (paused while the node is not
    /// running); returns it. Null is refused with a log line.
    KTAction* runAction(KTAction* action);
    void stopAllActions();
    void stopAction(KTAction* action);
    void stopActionByTag(int tag);
    /// The first action with the tag, or null.
    KTAction* getActionByTag(int tag);
    unsigned int numberOfRunningActions();

protected:
    /// Shared by every node: stamps children as they are added or reordered.
    /// Starts at 1, never reset.
    static unsigned int s_globalOrderOfArrival;
    /// Shared by every node: numbers nodes as they are visited; the scene
    /// sets it back to 0 at the start of each frame.
    static int s_globalDrawOrder;

    // Read seldom in a frame: kept ahead of the fields below.
    KTPoint m_tAnchorPoint;
    KTSize m_tContentSize;
    /// World-space hit rectangle set by hand; empty: computed.
    KTRect m_tCascadeBoundingBox;
    KTAffineTransform m_tAdditionalTransform = KTAffineTransformIdentity;
    KTAffineTransform m_tInverse = KTAffineTransformIdentity;
    /// Owned; made by the first getCamera.
    KTCamera* m_pCamera = nullptr;
    /// Retained.
    KTGridBase* m_pGrid = nullptr;
    int m_nZOrder = 0;
    /// Retained; made with room for 4 by the first addChild.
    KTArray* m_pChildren = nullptr;
    int m_nTag = -1;
    void* m_pUserData = nullptr;
    KTObject* m_pUserObject = nullptr;
    KTGLProgram* m_pShaderProgram = nullptr;
    int m_nGLServerState = 0;
    unsigned int m_uOrderOfArrival = 0;
    KTScheduler* m_pScheduler = nullptr;
    /// Retained.
    KTActionManager* m_pActionManager = nullptr;
    bool m_bRunning = false;
    bool m_bReorderChildDirty = false;
    GLubyte m_cDisplayedOpacity = 255;
    GLubyte m_cRealOpacity = 255;
    bool m_bOpacityModifyRGB = false;
    ktColor3B m_tDisplayedColor = {255, 255, 255};
    ktColor3B m_tRealColor = {255, 255, 255};
    bool m_bCascadeColorEnabled = false;
    bool m_bCascadeOpacityEnabled = false;
    bool m_bTouchCaptureEnabled = true;
    bool m_bTouchSwallowEnabled = true;
    bool m_bTouchEnabled = false;
    /// m_pParent is retained (it does not list this node, see setParent).
    bool m_bHoldsParent = false;
    int m_nTouchMode = kKTTouchesOneByOne;
    /// Owned; made by the constructor with this node as owner.
    KTComponentContainer* m_pComponentContainer;

    // Read or written for every node of every frame (a moved node, its
    // transform, its draw order), together at the end of the node so that
    // they share a few cache lines with one another and with the first
    // fields of a subclass (a batched sprite's quad state). The position
    // and the dirty flags come last: moving a node writes them, and a
    // sprite's own dirty flags follow them.
    /// Not retained.
    KTNode* m_pParent = nullptr;
    int m_nDrawOrder = 0;
    float m_fVertexZ = 0;
    float m_fRotationX = 0;
    float m_fRotationY = 0;
    float m_fSkewX = 0;
    float m_fSkewY = 0;
    KTPoint m_tAnchorPointInPoints;
    float m_fScaleX = 1;
    float m_fScaleY = 1;
    KTAffineTransform m_tTransform = KTAffineTransformIdentity;
    bool m_bVisible = true;
    bool m_bIgnoreAnchorPointForPosition = false;
    /// Set by setAdditionalTransform; stays set, so that every recomputation
    /// of the transform folds the additional transform in.
    bool m_bAdditionalTransformDirty = false;
    KTPoint m_tPosition;
    bool m_bTransformDirty = true;
    bool m_bInverseDirty = true;

    /// With an active grid: holds it, redirects drawing into it and, when
    /// asked, applies the ancestors' transforms again; the grid for
    /// endGridDraw, else null.
    KTGridBase* beginGridDraw(bool withAncestors);
    /// Draws what the grid grabbed and lets it go; nothing for null.
    void endGridDraw(KTGridBase* grid);
    /// The common start of a leaf's draw: the server state, the node's
    /// program with its built-in uniforms, the blend function. False (and
    /// nothing done) without a program.
    bool prepareLeafDraw(const ktBlendFunc& blendFunc);
    /// The visit of a node that draws its children itself: transform, the
    /// children sorted, draw, all inside the grid when one is active.
    void visitSelfDrawn();

private:
    friend class KTCamera;
    /// Called by the node's camera as it dies.
    void forgetCamera(KTCamera* camera);
    /// Whether node is this node or one of its ancestors.
    bool isSelfOrAncestor(const KTNode* node) const;
    /// Whether child stands in this node's children array.
    bool listsChild(KTNode* child) const;
    /// Exit (when running), cleanup (when asked) and parent cleared; the
    /// array entry is left to the caller.
    void detachFromRunningTree(KTNode* child, bool cleanup);
    void detachChild(KTNode* child, bool cleanup);
    void markTransformDirty();
    /// The transform from the position, anchor, scale and skew, with the
    /// rotation given as the cosines and sines of its two angles; the
    /// additional transform is not folded in.
    KTAffineTransform composeTransform(float cx, float sx, float cy, float sy) const;
    /// visit's frame (matrix, grid, transform) around either the children
    /// and draw in z order, or, selfDrawn, the node's draw alone.
    void visitTransformed(bool selfDrawn);
    void visitChildren();
    /// Asks for a child's own children array (or, storage, its storage) to
    /// come in from memory; object is a slot of this node's children.
    static void prefetchChildList(KTObject* object, bool storage);
    /// Whether the node has a grid and it is active.
    bool hasActiveGrid() const;
    /// The script engine's node event, when the node has script listeners.
    void raiseNodeEvent(int nAction);
    bool hasScriptListeners() const;
};

} // namespace kite
