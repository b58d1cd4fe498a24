#pragma once
// Moves the node through a list of absolute positions along a cardinal
// spline (tension 0.5 is Catmull-Rom, 1 straight segments). Movements made by
// others during the run are kept. A spline of fewer than two points does
// nothing.

#include "kite/core/actions/KTActionInterval.h"
#include "kite/core/objects/KTGeometry.h"

namespace kite {

class KTPointArray;

/// The point between p1 (t = 0) and p2 (t = 1) of the cardinal spline
/// through p0..p3.
KTPoint ktCardinalSplineAt(const KTPoint& p0, const KTPoint& p1, const KTPoint& p2, const KTPoint& p3,
                           float tension, float t);

class KTCardinalSplineTo : public KTActionInterval
{
public:
    /// Autoreleased; null (with a log line) for a null point array.
    static KTCardinalSplineTo* create(float duration, KTPointArray* points, float tension);

    KTCardinalSplineTo() = default;
    ~KTCardinalSplineTo() override;

    /// Retains the points (shared with copies; running never changes them).
    bool initWithDuration(float duration, KTPointArray* points, float tension);
    KTPointArray* getPoints() { return m_pPoints; }
    /// Retains the new array, releases the old one; null is refused.
    void setPoints(KTPointArray* points);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    void update(float time) override;
    /// The same spline through the points in reverse order.
    KTFiniteTimeAction* reverse() override;

    /// Places the node at the new spline position.
    virtual void updatePosition(const KTPoint& newPos);

protected:
    /// The spline class T over the same points (shared) and tension.
    template <typename T> T* copyAs(KTZone* pZone)
    {
        KTCopyZone<T> copy(pZone);
        KTActionInterval::copyWithZone(copy.zone());
        copy->initWithDuration(m_fDuration, m_pPoints, m_fTension);
        return copy.get();
    }

    /// Retained.
    KTPointArray* m_pPoints = nullptr;
    /// The share of the progress one segment takes.
    float m_fDeltaT = 0.0f;
    float m_fTension = 0.0f;
    KTPoint m_previousPosition;
    /// The sum of movements made by others since the start.
    KTPoint m_accumulatedDiff;
};

} // namespace kite
