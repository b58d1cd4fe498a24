#pragma once
// Two actions at the same time; the shorter one is followed by a delay so
// that both last as long as the spawn. Longer lists nest like sequences.

#include "kite/core/actions/KTActionInterval.h"

namespace kite {

class KTArray;

class KTSpawn : public KTActionInterval
{
public:
    /// Autoreleased; null (with a log line) when either action is null.
    static KTSpawn* createWithTwoActions(KTFiniteTimeAction* pAction1, KTFiniteTimeAction* pAction2);
    /// The actions up to a terminating null; null for a null first action.
    static KTSpawn* create(KTFiniteTimeAction* pAction1, ...) __attribute__((sentinel));
    /// Null for a null or empty array or one holding anything but actions.
    static KTSpawn* create(KTArray* arrayOfActions);

    KTSpawn() = default;
    ~KTSpawn() override;

    /// Duration = the longer of both; the shorter is padded with a delay.
    /// False for a null action.
    bool initWithTwoActions(KTFiniteTimeAction* pAction1, KTFiniteTimeAction* pAction2);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    /// Also forgets the inner actions' targets.
    void clearTarget() override;
    void stop() override;
    void update(float t) override;
    /// The spawn of both reverses; null when either has none.
    KTFiniteTimeAction* reverse() override;

private:
    /// Retained, both lasting the spawn's duration.
    KTFiniteTimeAction* m_pOne = nullptr;
    KTFiniteTimeAction* m_pTwo = nullptr;
};

} // namespace kite
