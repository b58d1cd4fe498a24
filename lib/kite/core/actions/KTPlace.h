#pragma once
// Puts the node at a position.

#include "kite/core/actions/KTActionInstant.h"
#include "kite/core/objects/KTGeometry.h"

namespace kite {

class KTPlace : public KTActionInstant
{
public:
    static KTPlace* create(const KTPoint& pos);

    bool initWithPosition(const KTPoint& pos);
    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;

private:
    KTPoint m_tPosition;
};

} // namespace kite
