#pragma once
// Runs an action a given number of times, restarting it at each boundary.
// An instant action is run exactly `times` times (all on the repeat's second
// step, as it has no duration); a count of 0 runs nothing. One step replays at
// most 100,000 runs (nested repeats included); further runs its progress
// passed count as done without being replayed.

#include "kite/core/actions/KTActionInterval.h"

#include <cstdint>

namespace kite {

class KTRepeat : public KTActionInterval
{
public:
    /// Autoreleased; null (with a log line) for a null action.
    static KTRepeat* create(KTFiniteTimeAction* pAction, unsigned int times);

    KTRepeat() = default;
    ~KTRepeat() override;

    /// Duration = the action's × times; retains the action.
    bool initWithAction(KTFiniteTimeAction* pAction, unsigned int times);
    KTFiniteTimeAction* getInnerAction() const { return m_pInnerAction; }
    /// Retains the new action, releases the old one.
    void setInnerAction(KTFiniteTimeAction* pAction);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    /// Also forgets the inner action's target.
    void clearTarget() override;
    void stop() override;
    void update(float t) override;
    /// Done when every run is counted.
    bool isDone() override;
    /// A repeat of the inner reverse, as many times; null when it has none.
    KTFiniteTimeAction* reverse() override;

private:
    /// Whether the runs take up progress (the inner action lasts, and there are runs).
    bool hasRunLength() const;
    /// The progress at which run `run` (from 1) ends: run ÷ times, so the last ends at exactly 1;
    /// 0 for an action without duration (every run is played as soon as progress is made);
    /// otherwise never for a count of 0.
    double runEnd(std::uint64_t run) const;
    void restartInnerAction();
    /// Counts the runs progress `t` passed as done without replaying them.
    void skipRunsBefore(float t);

    unsigned int m_uTimes = 0;
    /// Runs completed.
    unsigned int m_uTotal = 0;
    /// The progress at which the current run ends (double: runs of a huge count are tiny).
    double m_dNextDt = 0.0;
    bool m_bActionInstant = false;
    /// Retained.
    KTFiniteTimeAction* m_pInnerAction = nullptr;
};

} // namespace kite
