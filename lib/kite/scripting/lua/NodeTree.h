#pragma once
// Tree checks shared by the script helpers that move nodes.

#include "kite/core/nodes/KTNode.h"

namespace kite {

/// Whether node is other or one of other's ancestors: node cannot become a
/// child of other (the move would be refused after node left its parent).
inline bool isSelfOrAncestorOf(KTNode* node, KTNode* other)
{
    for (KTNode* n = other; n != nullptr; n = n->getParent()) {
        if (n == node)
            return true;
    }
    return false;
}

} // namespace kite
