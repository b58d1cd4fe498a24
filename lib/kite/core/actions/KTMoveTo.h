#pragma once
// Moves the node to a position (points); the delta is taken anew at every start.

#include "kite/core/actions/KTMoveBy.h"

namespace kite {

class KTMoveTo : public KTMoveBy
{
public:
    static KTMoveTo* create(float duration, const KTPoint& position);

    bool initWithDuration(float duration, const KTPoint& position);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;

private:
    KTPoint m_endPosition;
};

} // namespace kite
