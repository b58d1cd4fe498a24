/*
 * Gives vertex effects access to the target's KTGrid3D. Each access goes through grid3D(), whose
 * cast also passes null on, so one null check covers a missing target, another size and another
 * grid kind.
 */
#include "kite/core/actions/KTGrid3DAction.h"

#include "kite/core/gl/KTGrid3D.h"

namespace kite {

KTGridBase* KTGrid3DAction::getGrid()
{
    return KTGrid3D::create(m_sGridSize);
}

ktVertex3F KTGrid3DAction::originalVertex(const KTPoint& pos)
{
    KTGrid3D* grid = grid3D();
    return grid == nullptr ? ktVertex3F{0, 0, 0} : grid->originalVertex(pos);
}

void KTGrid3DAction::setVertex(const KTPoint& pos, const ktVertex3F& vertex)
{
    if (KTGrid3D* grid = grid3D())
        grid->setVertex(pos, vertex);
}

KTGrid3D* KTGrid3DAction::grid3D() const
{
    return dynamic_cast<KTGrid3D*>(targetGridOfSize());
}

} // namespace kite
