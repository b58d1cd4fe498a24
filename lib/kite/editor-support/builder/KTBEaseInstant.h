#pragma once
// The "instant" easing of a keyframe segment: the property jumps to its end
// value as soon as the segment starts; the segment still lasts its duration.

#include "kite/core/actions/KTActionEase.h"

namespace kite::extension {

class KTBEaseInstant : public KTActionEase
{
public:
    /// Autoreleased; null for a null action.
    static KTBEaseInstant* create(KTActionInterval* pAction);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
};

} // namespace kite::extension
