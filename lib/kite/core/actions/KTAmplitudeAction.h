#pragma once
// The shared body of the amplitude wrappers (KTAccelAmplitude,
// KTDeccelAmplitude, KTAccelDeccelAmplitude): each runs an interval action
// (usually a grid effect) over its own duration and, every frame, hands it
// an amplitude rate of envelope(t) to the power rate before stepping it
// with the same t. Effects without an amplitude are simply stepped.

#include "kite/core/actions/KTActionInterval.h"

namespace kite {

class KTAmplitudeAction : public KTActionInterval
{
public:
    KTAmplitudeAction() = default;
    /// Releases the wrapped action.
    ~KTAmplitudeAction() override;

    /// Interval initialisation with the duration, rate 1, the action
    /// retained. False, with a log line, when pAction is not an interval action.
    bool initWithAction(KTAction* pAction, float duration);
    /// The exponent of the curve; 1 after initialisation.
    float getRate() const { return m_fRate; }
    KTActionInterval* getInnerAction() const { return m_pOther; }

    void startWithTarget(KTNode* pTarget) override;
    /// Also forgets the inner action's target.
    void clearTarget() override;
    void stop() override;
    void update(float time) override;

protected:
    /// The curve in [0, 1] at normalised time t, before the exponent.
    virtual float envelope(float t) const = 0;

    template <typename T> static T* createAround(KTAction* pAction, float duration)
    {
        auto* pWrapper = new T();
        return ktAutoreleasedIf(pWrapper, pWrapper->initWithAction(pAction, duration));
    }
    /// A wrapper of class T around a copy of the wrapped action.
    template <typename T> T* copyAs(KTZone* pZone)
    {
        KTCopyZone<T> copy(pZone);
        KTActionInterval::copyWithZone(copy.zone());
        copy->initWithAction(ktAutoreleasedCopy(m_pOther), m_fDuration);
        return copy.get();
    }
    /// A wrapper of class T around the wrapped action's reverse; null when it has none.
    template <typename T> T* reverseAs()
    {
        return createAround<T>(m_pOther->reverse(), m_fDuration);
    }

    float m_fRate = 1.0f;
    /// Retained.
    KTActionInterval* m_pOther = nullptr;
};

} // namespace kite
