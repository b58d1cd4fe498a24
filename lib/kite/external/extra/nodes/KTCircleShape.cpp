/*
 * Makes autoreleased circles and draws each with a single primitive call.
 */
#include "kite/external/extra/nodes/KTCircleShape.h"

#include "kite/core/gl/KTDrawingPrimitives.h"

#include <algorithm>

namespace kite {

KTCircleShape* KTCircleShape::create(float radius)
{
    return create(radius, false);
}

KTCircleShape* KTCircleShape::create(float radius, bool fill)
{
    auto* shape = new KTCircleShape();
    shape->m_fRadius = radius;
    shape->m_bFill = fill;
    shape->autorelease();
    return shape;
}

void KTCircleShape::drawProc()
{
    // No colour is passed, so filled or outlined, the circle relies on the one beforeDraw set just
    // before.
    ktDrawCircle(getCenter(), m_fRadius, m_fAngle, std::min(m_uSegments, kMaxDrawnSegments), m_bDrawLineToCenter,
                 m_fCircleScaleX, m_fCircleScaleY, m_bFill);
}

} // namespace kite
