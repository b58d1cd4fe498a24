#pragma once
// The position rule shared by the position actions (move, jump, Bézier):
// each places the node at start + offset, and whatever moved the node
// between two of its updates (other actions, game code) is added to start,
// so several position actions on one node add up.

#include "kite/core/nodes/KTNode.h"

namespace kite {

struct ktStackedPosition
{
    KTPoint start;
    KTPoint previous;

    /// Nothing for a null node (an action stepped by hand before any start).
    void begin(KTNode* pNode)
    {
        if (pNode != nullptr)
            start = previous = pNode->getPosition();
    }

    void place(KTNode* pNode, const KTPoint& offset)
    {
        start = start + (pNode->getPosition() - previous);
        previous = start + offset;
        pNode->setPosition(previous);
    }
};

} // namespace kite
