#pragma once
// Switches the tiles off one by one in a shuffled order over the duration,
// all off at the end. The order comes from the C library's random stream
// seeded with the seed (all bits set: the stream goes on unseeded), so one
// seed on one grid size always gives the same order.

#include "kite/core/actions/KTTiledGrid3DAction.h"

#include <vector>

namespace kite {

class KTTurnOffTiles : public KTTiledGrid3DAction
{
public:
    /// Seed 0. Autoreleased; null when the grid size is refused.
    static KTTurnOffTiles* create(float duration, const KTSize& gridSize);
    static KTTurnOffTiles* create(float duration, const KTSize& gridSize, unsigned int seed);

    KTTurnOffTiles() = default;

    using KTGridAction::initWithDuration;
    virtual bool initWithDuration(float duration, const KTSize& gridSize, unsigned int seed);

    KTObject* copyWithZone(KTZone* pZone) override;
    /// Seeds and shuffles anew; the order of an earlier start is dropped.
    void startWithTarget(KTNode* pTarget) override;
    void update(float time) override;

    /// The tiles in the order they switch off (tile index column x rows + row).
    const std::vector<unsigned int>& getTilesOrder() const { return m_tilesOrder; }

private:
    unsigned int m_nSeed = 0;
    std::vector<unsigned int> m_tilesOrder;
};

} // namespace kite
