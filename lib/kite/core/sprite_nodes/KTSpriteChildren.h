#pragma once
// Walking the sprites among a node's children, for the sprite and batch code.

#include "kite/core/objects/KTArray.h"
#include "kite/core/sprite_nodes/KTSprite.h"

namespace kite {

/// Calls visit for each child that is a KTSprite, in order, stopping at a
/// null entry; children may be null.
template <typename Visit> void ktForEachSpriteChild(KTArray* children, Visit visit)
{
    if (children == nullptr)
        return;
    ktArray* items = children->data;
    for (unsigned int i = 0; i < items->num && items->arr[i] != nullptr; ++i) {
        if (KTSprite* pSprite = dynamic_cast<KTSprite*>(items->arr[i]))
            visit(pSprite);
    }
}

} // namespace kite
