#pragma once
// Moves the node along a cubic Bézier curve given in absolute positions
// (points); the relative curve is taken anew at every start.

#include "kite/core/actions/KTBezierBy.h"

namespace kite {

class KTBezierTo : public KTBezierBy
{
public:
    static KTBezierTo* create(float t, const ktBezierConfig& c);

    bool initWithDuration(float t, const ktBezierConfig& c);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;

private:
    ktBezierConfig m_sToConfig;
};

} // namespace kite
