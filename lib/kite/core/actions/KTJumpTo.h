#pragma once
// Jumps to a position (points); every start aims at the same place.

#include "kite/core/actions/KTJumpBy.h"

namespace kite {

class KTJumpTo : public KTJumpBy
{
public:
    static KTJumpTo* create(float duration, const KTPoint& position, float height, unsigned int jumps);

    bool initWithDuration(float duration, const KTPoint& position, float height, unsigned int jumps);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;

private:
    KTPoint m_endPosition;
};

} // namespace kite
