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
    // A script may start the action on nothing.
    KTGridBase* grid = pTarget != nullptr ? pTarget->getGrid() : nullptr;
    if (grid != nullptr && grid->isActive())
        grid->setActive(false);
}

} // namespace kite
