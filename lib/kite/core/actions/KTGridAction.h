#pragma once
// The base of the grid effects: interval actions that draw their target
// through a grid (KTGridBase) and move its vertices or tiles each frame.
// Starting one installs a fresh grid of the action's kind and size on the
// target, unless the target's grid is marked for reuse, in which case a
// matching active grid keeps its deformed shape as the new starting shape.
// The grid stays attached and active when the action ends (KTStopGrid
// switches it off). Main thread only.

#include "kite/core/actions/KTActionInterval.h"
#include "kite/core/objects/KTGeometry.h"

namespace kite {

class KTGridBase;

class KTGridAction : public KTActionInterval
{
public:
    KTGridAction() = default;

    using KTActionInterval::initWithDuration;
    /// Interval initialisation, then the grid size (columns x rows). False,
    /// with a log line, for a size below 1 x 1 or not finite.
    virtual bool initWithDuration(float duration, const KTSize& gridSize);
    /// A new autoreleased grid of the kind this action moves; null here.
    virtual KTGridBase* getGrid();
    const KTSize& getGridSize() const { return m_sGridSize; }

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    /// A KTReverseTime around this action.
    KTFiniteTimeAction* reverse() override;

protected:
    /// new T, initialised with args; autoreleased, or null when init fails.
    template <typename T, typename... Args> static T* createWith(Args... args)
    {
        auto* pAction = new T();
        return ktAutoreleasedIf(pAction, pAction->initWithDuration(args...));
    }
    /// The interval copy of this action into the zone's object (or a new T),
    /// initialised with this duration and args.
    template <typename T, typename... Args> T* copyAs(KTZone* pZone, Args... args)
    {
        KTCopyZone<T> copy(pZone);
        KTActionInterval::copyWithZone(copy.zone());
        copy->initWithDuration(m_fDuration, args...);
        return copy.get();
    }
    /// The target's grid when it has this action's size, else null: the
    /// effects look no further than such a grid, so they never address
    /// vertices or tiles of a grid they were not made for.
    KTGridBase* targetGridOfSize() const;

    KTSize m_sGridSize;
};

/// Single-precision pi, and the phase of `waves` whole waves at time t.
constexpr float kKTGridPi = 3.1415927f;
inline float ktWavePhase(float t, unsigned int waves)
{
    return t * kKTGridPi * static_cast<float>(waves) * 2;
}
/// (rand() mod (2 x range)) - range from the C library's shared stream, as
/// a float; 0 for a range of 0 (no rand() drawn then).
float ktRandomJitter(int range);

} // namespace kite
