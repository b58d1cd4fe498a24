#pragma once
// Moves the node along a cubic Bézier curve given relative to its start
// position (points). Movements made by others during the run are kept.

#include "kite/core/actions/KTActionInterval.h"
#include "kite/core/actions/ktStackedPosition.h"

namespace kite {

/// A cubic Bézier curve from an implicit start point.
struct ktBezierConfig
{
    KTPoint endPosition;
    KTPoint controlPoint_1;
    KTPoint controlPoint_2;
};

class KTBezierBy : public KTActionInterval
{
public:
    static KTBezierBy* create(float t, const ktBezierConfig& c);

    bool initWithDuration(float t, const ktBezierConfig& c);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    void update(float time) override;
    /// The same curve traced back from its end.
    KTFiniteTimeAction* reverse() override;

protected:
    ktBezierConfig m_sConfig;
    ktStackedPosition m_position;
};

} // namespace kite
