/*
 * Runs the absolute spline on offsets. The inherited update works out a point from the offsets and
 * hands it to updatePosition, which adds the position recorded by startWithTarget.
 */
#include "kite/core/actions/KTCardinalSplineBy.h"

#include "kite/core/actions/KTPointArray.h"
#include "kite/core/nodes/KTNode.h"

namespace kite {

KTCardinalSplineBy* KTCardinalSplineBy::create(float duration, KTPointArray* points, float tension)
{
    auto* pAction = new KTCardinalSplineBy();
    return ktAutoreleasedIf(pAction, pAction->initWithDuration(duration, points, tension));
}

KTObject* KTCardinalSplineBy::copyWithZone(KTZone* pZone)
{
    return copyAs<KTCardinalSplineBy>(pZone);
}

void KTCardinalSplineBy::startWithTarget(KTNode* pTarget)
{
    KTCardinalSplineTo::startWithTarget(pTarget);
    if (pTarget != nullptr)
        m_startPosition = pTarget->getPosition();
}

void KTCardinalSplineBy::updatePosition(const KTPoint& newPos)
{
    const KTPoint p = newPos + m_startPosition;
    m_pTarget->setPosition(p);
    // The absolute position is kept, not newPos, because the base's update compares it with the
    // node's position; otherwise the start position would count as a movement made by others.
    m_previousPosition = p;
}

// For x offsets 0, 10, 30 the steps are 0, 10, 20, reversed 20, 10, 0. Moving the negated last one
// to the front gives 0, 20, 10, and adding up with the sign turned gives 0, -20, -30.
KTPointArray* KTCardinalSplineBy::reversedOffsets() const
{
    // The empty list leaves early, as count - 1 would wrap round below.
    const unsigned int count = m_pPoints->count();
    if (count == 0)
        return KTPointArray::create(0);

    // Steps between consecutive points.
    auto* pCopy = static_cast<KTPointArray*>(m_pPoints->copy());
    KTPoint prev = pCopy->get(0);
    for (unsigned int i = 1; i < count; ++i) {
        const KTPoint current = pCopy->get(i);
        pCopy->replace(current - prev, i);
        prev = current;
    }
    KTPointArray* pReversed = pCopy->reverse();
    pCopy->release();

    // The first point becomes the negated last step; then add up again.
    const KTPoint last = pReversed->get(count - 1);
    pReversed->remove(count - 1);
    pReversed->insert(-last, 0);
    prev = pReversed->get(0);
    for (unsigned int i = 1; i < count; ++i) {
        const KTPoint offset = -pReversed->get(i) + prev;
        pReversed->replace(offset, i);
        prev = offset;
    }
    return pReversed;
}

KTFiniteTimeAction* KTCardinalSplineBy::reverse()
{
    return create(m_fDuration, reversedOffsets(), m_fTension);
}

} // namespace kite
