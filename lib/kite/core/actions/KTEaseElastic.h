#pragma once
// The base of the elastic eases, shaped by a period (0.3 by default); f(t) = t
// here, and it has no reverse.

#include "kite/core/actions/KTActionEase.h"

namespace kite {

class KTEaseElastic : public KTActionEase
{
public:
    static KTEaseElastic* create(KTActionInterval* pAction);
    static KTEaseElastic* create(KTActionInterval* pAction, float fPeriod);

    bool initWithAction(KTActionInterval* pAction, float fPeriod = 0.3f);
    float getPeriod() const { return m_fPeriod; }
    void setPeriod(float fPeriod) { m_fPeriod = fPeriod; }

    KTObject* copyWithZone(KTZone* pZone) override;
    /// Null.
    KTFiniteTimeAction* reverse() override;

protected:
    template <typename T> static T* createAround(KTActionInterval* pAction, float fPeriod)
    {
        auto* pEase = new T();
        return ktAutoreleasedIf(pEase, pEase->initWithAction(pAction, fPeriod));
    }
    template <typename T> T* copyAs(KTZone* pZone)
    {
        T* pCopy = KTActionEase::copyAs<T>(pZone);
        pCopy->setPeriod(m_fPeriod);
        return pCopy;
    }
    /// The elastic reverse: a T around the inner reverse with the same period.
    template <typename T> KTFiniteTimeAction* reverseAs()
    {
        KTActionInterval* pReverse = innerReverse();
        return pReverse == nullptr ? nullptr : createAround<T>(pReverse, m_fPeriod);
    }

    float m_fPeriod = 0.3f;
};

} // namespace kite
