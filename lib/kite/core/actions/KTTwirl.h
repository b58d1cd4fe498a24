#pragma once
// Moves the target's vertices round a centre (points), turning each
// by an angle that grows with its distance from the grid's middle.

#include "kite/core/actions/KTGrid3DAction.h"
#include "kite/core/actions/KTWaveEffect.h"

namespace kite {

class KTTwirl : public KTWaveEffect<KTGrid3DAction>
{
public:
    /// Autoreleased; null when the grid size is refused.
    static KTTwirl* create(float duration, const KTSize& gridSize, const KTPoint& position, unsigned int twirls, float amplitude);

    KTTwirl() = default;

    using KTGridAction::initWithDuration;
    bool initWithDuration(float duration, const KTSize& gridSize, const KTPoint& position, unsigned int twirls, float amplitude);
    const KTPoint& getPosition() const { return m_position; }
    void setPosition(const KTPoint& position) { m_position = position; }

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;

private:
    KTPoint m_position;
};

} // namespace kite
