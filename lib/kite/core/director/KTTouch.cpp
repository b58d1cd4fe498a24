/*
 * Shifts a touch's points at each update, and has the director convert to GL coordinates on
 * request, so only view coordinates are stored.
 */
#include "kite/core/director/KTTouch.h"

#include "kite/core/director/KTDirector.h"

namespace kite {

KTPoint KTTouch::getLocation() const
{
    return KTDirector::sharedDirector()->convertToGL(m_tPoint);
}

void KTTouch::setTouchInfo(int id, float x, float y)
{
    m_nId = id;
    m_tPrevPoint = m_tPoint;
    m_tPoint = KTPoint(x, y);
    if (!m_bStartPointCaptured) {
        m_tStartPoint = m_tPoint;
        m_bStartPointCaptured = true;
    }
}

} // namespace kite
