/*
 * Does its work at the moment it starts: if the target has a grid and that grid is active, it is
 * deactivated. A target without a grid is left alone, but the target itself must not be null.
 */
#include "kite/core/actions/KTStopGrid.h"

#include "kite/core/gl/KTGridBase.h"
#include "kite/core/nodes/KTNode.h"

namespace kite {

KTStopGrid* KTStopGrid::create()
{
    return ktAutoreleasedIf(new KTStopGrid(), true);
}

KTObject* KTStopGrid::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTStopGrid> copy(pZone);
    KTActionInstant::copyWithZone(copy.zone());
    return copy.get();
}

void KTStopGrid::startWithTarget(KTNode* pTarget)
{
    KTActionInstant::startWithTarget(pTarget);
    KTGridBase* grid = pTarget->getGrid();
    if (grid != nullptr && grid->isActive())
        grid->setActive(false);
}

} // namespace kite
