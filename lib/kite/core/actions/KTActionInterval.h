#pragma once
// The base of every action that lasts a given time: turns the frame times
// handed to step into a progress t in [0, 1] and calls update(t), which the
// subclasses implement. The first step after a start counts no time, so the
// first update of every run is update(0); a duration of 0 is stored as
// FLT_EPSILON and takes two steps (update 0, then update 1).

#include "kite/core/actions/KTFiniteTimeAction.h"

namespace kite {

class KTActionInterval : public KTFiniteTimeAction
{
public:
    KTActionInterval() = default;

    /// Stores the duration (0 becomes FLT_EPSILON) and resets the run; true.
    bool initWithDuration(float d);
    /// Seconds since the start, counted from the second step.
    float getElapsed() const { return m_elapsed; }
    /// Amplitude factor for the grid effects that have one; nothing here.
    virtual void setAmplitudeRate(float amp);

    /// Copies the tag and the duration.
    KTObject* copyWithZone(KTZone* pZone) override;
    /// Elapsed time reached the duration.
    bool isDone() override;
    /// Targets set, elapsed 0, the next step is the first.
    void startWithTarget(KTNode* pTarget) override;
    void step(float dt) override;
    /// Null: a bare interval action has no reverse.
    KTFiniteTimeAction* reverse() override;

protected:
    float m_elapsed = 0.0f;
    bool m_bFirstTick = true;
};

} // namespace kite
