#pragma once
// Moves the target's vertices in z as if seen through a lens of a
// radius (points) at a position. The lens is static: vertices are computed
// on the first frame of a run and after the position changes, never else.

#include "kite/core/actions/KTGrid3DAction.h"

namespace kite {

class KTLens3D : public KTGrid3DAction
{
public:
    /// Autoreleased; null when the grid size is refused.
    static KTLens3D* create(float duration, const KTSize& gridSize, const KTPoint& position, float radius);

    KTLens3D() = default;

    using KTGridAction::initWithDuration;
    bool initWithDuration(float duration, const KTSize& gridSize, const KTPoint& position, float radius);
    const KTPoint& getPosition() const { return m_position; }
    /// Recomputes on the next frame only when the position changes.
    void setPosition(const KTPoint& position);
    float getLensEffect() const { return m_fLensEffect; }
    bool isConcave() const { return m_bConcave; }
    void startWithTarget(KTNode* pTarget) override;

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;

private:
    KTPoint m_position;
    float m_fRadius = 0.0f;
    /// 0.7 after init.
    float m_fLensEffect = 0.7f;
    bool m_bConcave = false;
    bool m_bDirty = true;
};

} // namespace kite
