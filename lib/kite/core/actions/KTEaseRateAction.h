/*
 * Holds the rate shared by the power-curve eases, with the two templates through which they create
 * and copy themselves.
 */
#pragma once
// The base of the eases shaped by a rate (an exponent); f(t) = t here.

#include "kite/core/actions/KTActionEase.h"

namespace kite {

class KTEaseRateAction : public KTActionEase
{
public:
    static KTEaseRateAction* create(KTActionInterval* pAction, float fRate);

    bool initWithAction(KTActionInterval* pAction, float fRate);
    using KTActionEase::initWithAction;
    float getRate() const { return m_fRate; }
    void setRate(float rate) { m_fRate = rate; }

    KTObject* copyWithZone(KTZone* pZone) override;
    /// Rate 1 ÷ rate.
    KTFiniteTimeAction* reverse() override;

protected:
    // T must offer initWithAction with an action and a rate. Its result goes to ktAutoreleasedIf
    // along with the new object.
    template <typename T> static T* createAround(KTActionInterval* pAction, float fRate)
    {
        auto* pEase = new T();
        return ktAutoreleasedIf(pEase, pEase->initWithAction(pAction, fRate));
    }
    // Hides the base's copyAs for the subclasses, because the rate is declared here and has to be
    // set on the copy as well.
    template <typename T> T* copyAs(KTZone* pZone)
    {
        T* pCopy = KTActionEase::copyAs<T>(pZone);
        pCopy->setRate(m_fRate);
        return pCopy;
    }

    float m_fRate = 0.0f;
};

} // namespace kite
