/*
 * Puts a grid on the target when an effect starts and later hands it out only if its size still
 * matches. startWithTarget() asks the virtual getGrid() for the grid, so a subclass chooses the
 * kind while the size comes from m_sGridSize. targetGridOfSize() looks the grid up anew on every
 * call, because the target's grid can be replaced during a run.
 */
#include "kite/core/actions/KTGridAction.h"

#include "kite/core/actions/KTReverseTime.h"
#include "kite/core/gl/KTGridBase.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <cmath>
#include <cstdlib>

namespace kite {

bool KTGridAction::initWithDuration(float duration, const KTSize& gridSize)
{
    // The negated comparison also refuses NaN, which fails every >= test; infinity passes it and
    // needs the finite check.
    if (!(gridSize.width >= 1 && gridSize.height >= 1) || !std::isfinite(gridSize.width) ||
        !std::isfinite(gridSize.height)) {
        KTLog("KTGridAction: a grid of %g x %g cells cannot be made", gridSize.width, gridSize.height);
        return false;
    }
    KTActionInterval::initWithDuration(duration);
    m_sGridSize = gridSize;
    return true;
}

KTGridBase* KTGridAction::getGrid()
{
    return nullptr;
}

KTObject* KTGridAction::copyWithZone(KTZone* pZone)
{
    return copyAs<KTGridAction>(pZone, m_sGridSize);
}

void KTGridAction::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    KTGridBase* current = pTarget->getGrid();
    if (current != nullptr && current->getReuseGrid() > 0) {
        // A reused grid keeps its shape only when it can carry this effect.
        if (current->isActive() && current->getGridSize().width == m_sGridSize.width &&
            current->getGridSize().height == m_sGridSize.height)
            current->reuse();
        // A grid marked for reuse is not replaced, even when its size differs. targetGridOfSize()
        // then returns null and the effect moves nothing.
        return;
    }
    KTGridBase* grid = getGrid();
    if (grid == nullptr)
        return;
    // The old grid is switched off while it is still the target's grid, before setGrid() puts the
    // new one in its place.
    if (current != nullptr && current->isActive())
        current->setActive(false);
    pTarget->setGrid(grid);
    grid->setActive(true);
}

KTFiniteTimeAction* KTGridAction::reverse()
{
    return KTReverseTime::create(this);
}

KTGridBase* KTGridAction::targetGridOfSize() const
{
    if (m_pTarget == nullptr)
        return nullptr;
    KTGridBase* grid = m_pTarget->getGrid();
    if (grid == nullptr || grid->getGridSize().width != m_sGridSize.width ||
        grid->getGridSize().height != m_sGridSize.height)
        return nullptr;
    return grid;
}

float ktRandomJitter(int range)
{
    // 64-bit: twice the most negative int does not overflow.
    const long long span = 2LL * range;
    // A remainder by zero is undefined, hence the early return.
    if (span == 0)
        return 0.0f;
    // The upper end is excluded: for a range of 3, the remainder is 0 to 5 and the result -3 to 2.
    return static_cast<float>(std::rand() % span - range);
}

} // namespace kite
