#pragma once
// The root node of one screen, and the touch dispatch of its nodes. Nodes
// that are running with touch enabled register with their scene; the scene,
// registered once as a standard delegate with the director's touch
// dispatcher, hit-tests them from the one drawn last to the one drawn first,
// runs a capture phase from the outermost ancestor down to the hit node, then
// the target phase on it, and stops at a node that swallows touches. The
// nodes that took part follow the sequence (moves, ends, cancels, fingers
// added and removed) until every touch is up.

#include "kite/core/nodes/KTLayer.h"

#include <set>

namespace kite {

class KTTouchTargetNode;

class KTScene : public KTLayer
{
public:
    /// A new autoreleased scene of the director's window size; null when init fails.
    static KTScene* create();

    /// Anchor (0.5, 0.5), placed by its lower-left corner.
    KTScene();
    ~KTScene() override;

    /// Takes the director's window size; false without a director.
    bool init() override;
    /// Empties the touch lists and leaves the touch dispatcher, then cleans up as a node.
    void cleanup() override;
    /// Starts the frame's draw-order numbering at this scene.
    void visit() override;
    KTScene* getScene() override;

    /// The scene takes every touch as a whole set and never swallows it: the
    /// node touch settings have no meaning for it.
    void registerWithTouchDispatcher() override;
    void unregisterWithTouchDispatcher() override;
    bool isTouchCaptureEnabled() override;
    void setTouchCaptureEnabled(bool value) override;
    bool isTouchSwallowEnabled() override;
    void setTouchSwallowEnabled(bool value) override;
    bool isTouchEnabled() override;
    void setTouchEnabled(bool value) override;
    void setTouchMode(int mode) override;
    int getTouchMode() override;
    bool ktTouchBegan(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchMoved(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchEnded(KTTouch* pTouch, KTEvent* pEvent) override;
    void ktTouchCancelled(KTTouch* pTouch, KTEvent* pEvent) override;
    /// Hit test and the first delivery, or "added" while a sequence runs.
    void ktTouchesBegan(KTSet* pTouches, KTEvent* pEvent) override;
    void ktTouchesMoved(KTSet* pTouches, KTEvent* pEvent) override;
    /// "removed" while other touches stay down, else "ended" and the sequence ends.
    void ktTouchesEnded(KTSet* pTouches, KTEvent* pEvent) override;
    void ktTouchesCancelled(KTSet* pTouches, KTEvent* pEvent) override;

    /// Registers the node once (retained) and turns dispatch on.
    void addTouchableNode(KTNode* node);
    /// The last node removed turns dispatch off (the scene stays registered).
    void removeTouchableNode(KTNode* node);
    /// Stable sort in place, highest draw order first.
    void sortAllTouchableNodes(KTArray* nodes);
    /// Delivers to the nodes of the current sequence; type is one of
    /// kKTScriptTouchMoved .. kKTScriptTouchRemoved.
    void dispatchingTouchEvent(KTSet* touches, KTEvent* event, int type);

private:
    void enableTouchDispatching();
    /// Hit test and first delivery of a began; true when the node swallowed it.
    bool offerBeganTo(KTNode* node, KTSet* touches, KTEvent* event);
    void deliverToTarget(KTTouchTargetNode* record, KTSet* touches, KTEvent* event, int type);
    void eraseDownTouches(KTSet* touches);

    /// Ids of the touches that began and have not ended.
    std::set<int> m_tDownTouchIds;
    /// Registered nodes, each once, retained.
    KTArray* m_pTouchableNodes;
    /// KTTouchTargetNode records of the current sequence, retained.
    KTArray* m_pTouchTargets;
    bool m_bTouchDispatching = false;
    bool m_bRegisteredForTouches = false;
};

} // namespace kite
