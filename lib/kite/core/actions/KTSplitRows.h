#pragma once
// Splits the rows apart sideways: even rows leave to the left, odd rows to
// the right, each travelling the window's width by the end. The grid has one
// cell across; the window size is read when the action starts.

#include "kite/core/actions/KTTiledGrid3DAction.h"

namespace kite {

class KTSplitRows : public KTTiledGrid3DAction
{
public:
    /// Autoreleased; null when the count is 0.
    static KTSplitRows* create(float duration, unsigned int rows);

    KTSplitRows() = default;

    using KTGridAction::initWithDuration;
    /// Grid size (1, rows).
    virtual bool initWithDuration(float duration, unsigned int rows);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    void update(float time) override;

private:
    unsigned int m_nRows = 0;
    /// Points: the grid's vertices are in points.
    KTSize m_winSize;
};

} // namespace kite
