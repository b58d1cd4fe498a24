/*
 * Adds a stored count to the reuse counter of the target's grid. The work happens when the action
 * starts, not in update, and a node without an active grid is left unchanged.
 */
#include "kite/core/actions/KTReuseGrid.h"

#include "kite/core/gl/KTGridBase.h"
#include "kite/core/nodes/KTNode.h"

#include <algorithm>
#include <climits>

namespace kite {

KTReuseGrid* KTReuseGrid::create(int times)
{
    auto* pAction = new KTReuseGrid();
    return ktAutoreleasedIf(pAction, pAction->initWithTimes(times));
}

bool KTReuseGrid::initWithTimes(int times)
{
    m_nTimes = times;
    return true;
}

KTObject* KTReuseGrid::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTReuseGrid> copy(pZone);
    KTActionInstant::copyWithZone(copy.zone());
    copy->initWithTimes(m_nTimes);
    return copy.get();
}

void KTReuseGrid::startWithTarget(KTNode* pTarget)
{
    KTActionInstant::startWithTarget(pTarget);
    KTGridBase* grid = pTarget->getGrid();
    if (grid == nullptr || !grid->isActive())
        return;
    // Saturates rather than wrapping around.
    const long long count = static_cast<long long>(grid->getReuseGrid()) + m_nTimes;
    // The sum has to be made in long long: in int, 2147483647 + 1 would overflow before the clamp
    // could act.
    grid->setReuseGrid(static_cast<int>(std::clamp<long long>(count, INT_MIN, INT_MAX)));
}

} // namespace kite
