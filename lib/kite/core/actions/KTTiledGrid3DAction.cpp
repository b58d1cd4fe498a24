/*
 * Gives tile effects their access to the target's grid: they read a tile as it was built and write
 * the one to be drawn. The accessors go through tiledGrid, so a grid of another kind or size makes
 * reads return zeros and writes do nothing. The free functions at the end supply corner jitter and
 * a shuffled tile order.
 */
#include "kite/core/actions/KTTiledGrid3DAction.h"

#include "kite/core/gl/KTTiledGrid3D.h"

#include <cstdlib>
#include <numeric>
#include <utility>

namespace kite {

KTTiledGrid3DAction* KTTiledGrid3DAction::create(float duration, const KTSize& gridSize)
{
    return createWith<KTTiledGrid3DAction>(duration, gridSize);
}

KTGridBase* KTTiledGrid3DAction::getGrid()
{
    return KTTiledGrid3D::create(m_sGridSize);
}

KTObject* KTTiledGrid3DAction::copyWithZone(KTZone* pZone)
{
    return copyAs<KTTiledGrid3DAction>(pZone, m_sGridSize);
}

ktQuad3 KTTiledGrid3DAction::originalTile(const KTPoint& pos)
{
    KTTiledGrid3D* grid = tiledGrid();
    return grid == nullptr ? ktQuad3{} : grid->originalTile(pos);
}

void KTTiledGrid3DAction::setTile(const KTPoint& pos, const ktQuad3& coords)
{
    if (KTTiledGrid3D* grid = tiledGrid())
        grid->setTile(pos, coords);
}

KTTiledGrid3D* KTTiledGrid3DAction::tiledGrid() const
{
    return dynamic_cast<KTTiledGrid3D*>(targetGridOfSize());
}

unsigned int KTTiledGrid3DAction::tileCount() const
{
    return static_cast<unsigned int>(m_sGridSize.width * m_sGridSize.height);
}

void KTTiledGrid3DAction::turnOnTile(const KTPoint& pos)
{
    // Writing back the undeformed tile also removes any offset an effect had given it.
    setTile(pos, originalTile(pos));
}

void KTTiledGrid3DAction::turnOffTile(const KTPoint& pos)
{
    // With all corners at one point the quad covers no area, so nothing of it is drawn.
    setTile(pos, ktQuad3{});
}

void ktShakeQuad(ktQuad3& quad, int range, bool shakeZ)
{
    // The loop order decides which jitter lands on which coordinate, so reordering the loops
    // changes the shapes that a given random stream produces.
    ktVertex3F* corners[] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
    for (ktVertex3F* corner : corners)
        corner->x += ktRandomJitter(range);
    for (ktVertex3F* corner : corners)
        corner->y += ktRandomJitter(range);
    if (shakeZ)
        for (ktVertex3F* corner : corners)
            corner->z += ktRandomJitter(range);
}

std::vector<unsigned int> ktShuffledTileOrder(unsigned int count, unsigned int seed)
{
    if (seed != ~0u)
        std::srand(seed);
    std::vector<unsigned int> order(count);
    std::iota(order.begin(), order.end(), 0u);
    // Position k is swapped with one from 0 to k, so the list keeps each index exactly once. With
    // count 4 the first pass has k = 3, and a draw of 10 gives 10 % 4 = 2, swapping positions 3
    // and 2. The test comes before the decrement, so a count of 0 skips the loop.
    for (unsigned int k = count; k-- > 0;)
        std::swap(order[k], order[static_cast<unsigned int>(std::rand()) % (k + 1)]);
    return order;
}

} // namespace kite
