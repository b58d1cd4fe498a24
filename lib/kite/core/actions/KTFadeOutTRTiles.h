#pragma once
// Hides the tiles over the duration in a front that starts at the
// bottom-left corner and moves toward the top right: tiles ahead of the
// front are whole, tiles near it shrink toward their centres, tiles behind
// it are off. Its subclasses move the front other ways.

#include "kite/core/actions/KTTiledGrid3DAction.h"

namespace kite {

class KTFadeOutTRTiles : public KTTiledGrid3DAction
{
public:
    /// Autoreleased; null when the grid size is refused.
    static KTFadeOutTRTiles* create(float duration, const KTSize& gridSize);

    KTFadeOutTRTiles() = default;

    /// How much of the tile at pos (column, row) shows at time: 0 off,
    /// between 0 and 1 shrunk by that much, 1 or more whole.
    virtual float testFunc(const KTSize& pos, float time);
    /// Shrinks the tile toward its centre, by (1 - distance) of half a cell.
    virtual void transformTile(const KTPoint& pos, float distance);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;

protected:
    /// The undeformed tile with its sides moved in by xPart of a cell's
    /// width and its bottom and top edges by yPart of its height.
    void shrinkTile(const KTPoint& pos, float xPart, float yPart);
};

} // namespace kite
