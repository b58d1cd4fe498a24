#pragma once
// Parallax scrolling: each child added with a ratio and an offset is placed,
// at every visit where the node's absolute position changed, at
// -pos + pos x ratio + offset (per axis), pos being the sum of the positions
// of this node and all its ancestors. So a child of ratio (1, 1) stays put in
// its ancestors' space, one of ratio (0, 0) moves with the screen. Points.

#include "kite/core/nodes/KTNode.h"

namespace kite {

struct ktArray;

class KTParallaxNode : public KTNode
{
public:
    /// A new autoreleased node (no init call).
    static KTParallaxNode* create();

    KTParallaxNode();
    ~KTParallaxNode() override;

    /// The records of the parallax children (KTPointObject), in the order added.
    virtual ktArray* getPointObjects() { return m_pPointObjects; }
    virtual void setPointObjects(ktArray* pPointObjects) { m_pPointObjects = pPointObjects; }

    using KTNode::addChild;
    /// Adds the child with its ratio and offset, placed for the node's
    /// current own position, with the child's own tag. Null is refused with
    /// a log line.
    virtual void addChild(KTNode* child, unsigned int z, const KTPoint& ratio, const KTPoint& offset);
    /// Does nothing: a parallax child needs its ratio and offset (the node's
    /// signed-z addChild still adds a plain child).
    virtual void addChild(KTNode* child, unsigned int z, int tag);
    using KTNode::removeChild;
    void removeChild(KTNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    /// Places the parallax children when the absolute position moved, then
    /// visits as a node.
    void visit() override;

private:
    KTPoint absolutePosition();

    /// Retained KTPointObject records; owned.
    ktArray* m_pPointObjects;
    /// The absolute position of the last placement.
    KTPoint m_tLastPosition;
};

} // namespace kite
