#pragma once
// Splits the columns apart vertically: even columns leave downward, odd
// columns upward, each travelling the window's height by the end. The grid has one
// cell across; the window size is read when the action starts.

#include "kite/core/actions/KTTiledGrid3DAction.h"

namespace kite {

class KTSplitCols : public KTTiledGrid3DAction
{
public:
    /// Autoreleased; null when the count is 0.
    static KTSplitCols* create(float duration, unsigned int cols);

    KTSplitCols() = default;

    using KTGridAction::initWithDuration;
    /// Grid size (cols, 1).
    virtual bool initWithDuration(float duration, unsigned int cols);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    void update(float time) override;

private:
    unsigned int m_nCols = 0;
    /// Points: the grid's vertices are in points.
    KTSize m_winSize;
};

} // namespace kite
