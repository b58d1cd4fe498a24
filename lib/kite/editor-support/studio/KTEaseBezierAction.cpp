/*
 * Bends the time of a wrapped action along a curve of four stored values. A copy or a reversed
 * action is a new object whose values start at 0, so both are given them again.
 */
#include "kite/editor-support/studio/KTEaseBezierAction.h"

#include <cmath>

namespace kite::extension {

KTEaseBezierAction* KTEaseBezierAction::create(kite::KTActionInterval* pAction)
{
    return createAround<KTEaseBezierAction>(pAction);
}

kite::KTObject* KTEaseBezierAction::copyWithZone(kite::KTZone* pZone)
{
    KTEaseBezierAction* copy = copyAs<KTEaseBezierAction>(pZone);
    copy->setBezierParameters(m_p0, m_p1, m_p2, m_p3);
    return copy;
}

void KTEaseBezierAction::update(float time)
{
    const float rest = 1 - time;
    // Goes straight to the inner action, not through updateInner. With values 0, 0, 1, 1, time 0.5
    // gives 0.375 + 0.125 = 0.5.
    m_pInner->update(m_p0 * powf(rest, 3) + 3 * time * powf(rest, 2) * m_p1 + 3 * powf(time, 2) * rest * m_p2 +
                     m_p3 * powf(time, 3));
}

kite::KTFiniteTimeAction* KTEaseBezierAction::reverse()
{
    kite::KTActionInterval* pReverse = innerReverse();
    KTEaseBezierAction* reversed = pReverse == nullptr ? nullptr : createAround<KTEaseBezierAction>(pReverse);
    if (reversed != nullptr)
        reversed->setBezierParameters(m_p3, m_p2, m_p1, m_p0);
    return reversed;
}

void KTEaseBezierAction::setBezierParameters(float p0, float p1, float p2, float p3)
{
    m_p0 = p0;
    m_p1 = p1;
    m_p2 = p2;
    m_p3 = p3;
}

} // namespace kite::extension
