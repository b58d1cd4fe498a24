#pragma once
// Two actions one after the other; longer lists nest: (a, b, c) is
// Seq(Seq(a, b), c). Each member is started when the sequence first reaches
// it, and an instant member runs exactly once.

#include "kite/core/actions/KTActionInterval.h"

namespace kite {

class KTArray;

class KTSequence : public KTActionInterval
{
public:
    /// Autoreleased; null (with a log line) when either action is null.
    static KTSequence* createWithTwoActions(KTFiniteTimeAction* pActionOne, KTFiniteTimeAction* pActionTwo);
    /// The actions up to a terminating null; null for a null first action.
    static KTSequence* create(KTFiniteTimeAction* pAction1, ...) __attribute__((sentinel));
    /// Null for a null or empty array or one holding anything but actions.
    static KTSequence* create(KTArray* arrayOfActions);

    KTSequence() = default;
    ~KTSequence() override;

    /// Duration = the sum of both; retains both. False for a null action.
    bool initWithTwoActions(KTFiniteTimeAction* pActionOne, KTFiniteTimeAction* pActionTwo);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    /// Also forgets the inner actions' targets.
    void clearTarget() override;
    /// Stops the member updated last.
    void stop() override;
    void update(float t) override;
    /// The second's reverse, then the first's; null when either has none.
    KTFiniteTimeAction* reverse() override;

private:
    /// Retained.
    KTFiniteTimeAction* m_pActions[2] = {nullptr, nullptr};
    /// The progress at which the second action takes over.
    float m_split = 0.0f;
    /// Index of the member updated last; -1 for none.
    int m_last = -1;
};

} // namespace kite
