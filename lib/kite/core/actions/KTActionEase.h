#pragma once
// The base of the ease actions: wraps an interval action (the inner action)
// and bends its timing, handing it an eased progress f(t) instead of t. The
// ease lasts as long as the inner action and decides when the pair is done;
// the inner action is only updated, never stepped. Every ease maps 0 to
// exactly 0 and 1 to exactly 1, so an eased move ends exactly where it should.

#include "kite/core/actions/KTActionInterval.h"

namespace kite {

class KTActionEase : public KTActionInterval
{
public:
    /// f(t) = t. Autoreleased; null (with a log line) for a null action.
    static KTActionEase* create(KTActionInterval* pAction);

    KTActionEase() = default;
    ~KTActionEase() override;

    /// Duration = the inner action's; retains it. False for null.
    bool initWithAction(KTActionInterval* pAction);
    virtual KTActionInterval* getInnerAction() { return m_pInner; }

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    /// Also forgets the inner action's target.
    void clearTarget() override;
    void stop() override;
    void update(float time) override;
    KTFiniteTimeAction* reverse() override;

protected:
    /// A new autoreleased ease of class T around pAction (null for null).
    template <typename T> static T* createAround(KTActionInterval* pAction)
    {
        auto* pEase = new T();
        return ktAutoreleasedIf(pEase, pEase->initWithAction(pAction));
    }
    /// The interval copy, then a T around a copy of the inner action.
    template <typename T> T* copyAs(KTZone* pZone)
    {
        KTCopyZone<T> copy(pZone);
        KTActionInterval::copyWithZone(copy.zone());
        copy->initWithAction(ktAutoreleasedCopy(m_pInner));
        return copy.get();
    }
    /// The inner action's reverse as an interval action, or null.
    KTActionInterval* innerReverse();
    /// Updates the inner action with eased, or with t itself at 0 and 1.
    void updateInner(float t, float eased);

    /// Retained.
    KTActionInterval* m_pInner = nullptr;
};

} // namespace kite
