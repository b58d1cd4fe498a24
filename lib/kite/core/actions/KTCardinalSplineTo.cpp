/*
 * Moves a node along a curve through a shared list of points. startWithTarget fixes the share of
 * progress per segment; update then picks the segment, blends four neighbouring points and adds
 * what others have moved the node. The result goes through the virtual updatePosition, which an
 * override can use to shift it, and which must record where the node was put.
 */
#include "kite/core/actions/KTCardinalSplineTo.h"

#include "kite/core/actions/KTPointArray.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <algorithm>

namespace kite {

KTPoint ktCardinalSplineAt(const KTPoint& p0, const KTPoint& p1, const KTPoint& p2, const KTPoint& p3,
                           float tension, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    // Weighs the pull of the outer points. Tension 1 makes it 0, so p0 and p3 drop out and the
    // result stays on the line from p1 to p2.
    const float s = (1 - tension) / 2;

    // The four weights add up to 1, so shifting all points shifts the result equally. With tension
    // 0.5 and t = 0.5 they are -0.03125, 0.53125, 0.53125 and -0.03125.
    const float b1 = s * ((-t3 + (2 * t2)) - t);
    const float b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
    const float b3 = s * (t3 - 2 * t2 + t) + (-2 * t3 + 3 * t2);
    const float b4 = s * (t3 - t2);

    return KTPoint(p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4, p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4);
}

KTCardinalSplineTo* KTCardinalSplineTo::create(float duration, KTPointArray* points, float tension)
{
    auto* pAction = new KTCardinalSplineTo();
    return ktAutoreleasedIf(pAction, pAction->initWithDuration(duration, points, tension));
}

KTCardinalSplineTo::~KTCardinalSplineTo()
{
    if (m_pPoints != nullptr)
        m_pPoints->release();
}

bool KTCardinalSplineTo::initWithDuration(float duration, KTPointArray* points, float tension)
{
    if (points == nullptr) {
        KTLog("KTCardinalSplineTo: needs a point array");
        return false;
    }
    KTActionInterval::initWithDuration(duration);
    setPoints(points);
    m_fTension = tension;
    return true;
}

// A list of another length needs a new start, because m_fDeltaT is worked out in startWithTarget.
void KTCardinalSplineTo::setPoints(KTPointArray* points)
{
    if (points == nullptr) {
        KTLog("KTCardinalSplineTo: setPoints needs a point array");
        return;
    }
    ktAssignRetained(m_pPoints, points);
}

KTObject* KTCardinalSplineTo::copyWithZone(KTZone* pZone)
{
    return copyAs<KTCardinalSplineTo>(pZone);
}

void KTCardinalSplineTo::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    // Five points make four segments of 0.25. Below two points the value is meaningless, and
    // update returns before using it.
    m_fDeltaT = 1.0f / static_cast<float>(m_pPoints->count() - 1);
    if (pTarget != nullptr)
        m_previousPosition = pTarget->getPosition();
    m_accumulatedDiff = KTPointZero;
}

void KTCardinalSplineTo::update(float time)
{
    const unsigned int count = m_pPoints == nullptr ? 0 : m_pPoints->count();
    if (m_pTarget == nullptr || count < 2)
        return;

    // Within the points whatever a script hands in (NaN included).
    if (!(time > 0.0f))
        time = 0.0f;
    unsigned int p;
    float lt;
    if (time >= 1.0f) {
        p = count - 1;
        lt = 1.0f;
    } else {
        // With five points, time 0.6 gives p = 2 and lt = 0.4, between points 2 and 3. The limit
        // keeps a quotient rounded up inside the list.
        p = std::min(static_cast<unsigned int>(time / m_fDeltaT), count - 1);
        lt = (time - m_fDeltaT * static_cast<float>(p)) / m_fDeltaT;
    }

    // The window of four points, clamped to the ends of the list.
    const auto at = [this, count](long i) {
        // Signed arithmetic matters: at p = 0 the index before it is -1 and clamps to 0, where an
        // unsigned one would wrap to a huge value.
        return m_pPoints->get(static_cast<unsigned int>(std::clamp(i, 0L, long(count) - 1)));
    };
    KTPoint newPos = ktCardinalSplineAt(at(long(p) - 1), at(p), at(long(p) + 1), at(long(p) + 2), m_fTension, lt);

    // If the node was put at x = 100 and now stands at 105, the 5 is added to this and all later
    // positions of the run. updatePosition then records the shifted place, so the same 5 is not
    // counted twice.
    const KTPoint diff = m_pTarget->getPosition() - m_previousPosition;
    if (diff.x != 0 || diff.y != 0)
        m_accumulatedDiff = m_accumulatedDiff + diff;
    newPos = newPos + m_accumulatedDiff;
    updatePosition(newPos);
}

void KTCardinalSplineTo::updatePosition(const KTPoint& newPos)
{
    m_pTarget->setPosition(newPos);
    m_previousPosition = newPos;
}

KTFiniteTimeAction* KTCardinalSplineTo::reverse()
{
    return create(m_fDuration, m_pPoints->reverse(), m_fTension);
}

} // namespace kite
