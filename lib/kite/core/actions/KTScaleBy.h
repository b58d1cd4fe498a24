#pragma once
// Multiplies the node's scale by factors on each axis.

#include "kite/core/actions/KTScaleTo.h"

namespace kite {

class KTScaleBy : public KTScaleTo
{
public:
    /// One factor for both axes.
    static KTScaleBy* create(float duration, float s);
    static KTScaleBy* create(float duration, float sx, float sy);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    /// A scale by the inverse factors.
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite
