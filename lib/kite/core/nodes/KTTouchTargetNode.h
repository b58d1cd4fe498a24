#pragma once
// The scene's record of one node that takes part in the current touch
// sequence: the node (retained), its touch mode when the sequence began, and
// in one-by-one mode the id of the touch it follows.

#include "kite/core/objects/KTObject.h"

namespace kite {

class KTNode;
class KTSet;
class KTTouch;

class KTTouchTargetNode : public KTObject
{
public:
    /// A new autoreleased record for the node; null for a null node.
    static KTTouchTargetNode* create(KTNode* node);
    /// The first touch of the set (in its order) with that id, or null.
    static KTTouch* findTouchFromTouchesSet(KTSet* touches, int touchId);

    KTTouchTargetNode() = default;
    /// Releases the node.
    ~KTTouchTargetNode() override;

    /// Retains the node and copies its touch mode; false for a null node.
    bool initWithNode(KTNode* node);

    KTNode* getNode() const { return m_pNode; }
    int getTouchMode() const { return m_nTouchMode; }
    /// The followed touch's id (one-by-one mode only; 0 until set).
    int getTouchId() const { return m_nTouchId; }
    void setTouchId(int touchId) { m_nTouchId = touchId; }
    /// The followed touch in the set, or null.
    KTTouch* findTouch(KTSet* touches) const;

private:
    KTNode* m_pNode = nullptr;
    int m_nTouchMode = 0;
    int m_nTouchId = 0;
};

} // namespace kite
