#pragma once
// KTTransitionSplitCols with three rows that leave sideways.

#include "kite/core/transitions/KTTransitionSplitCols.h"

namespace kite {

class KTTransitionSplitRows : public KTTransitionSplitCols
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionSplitRows* create(float t, KTScene* scene);

    KTTransitionSplitRows() = default;

    /// Three rows over half the duration.
    KTActionInterval* action() override;
};

} // namespace kite
