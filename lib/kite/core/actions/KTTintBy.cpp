/*
 * Shifts a node's colour by signed amounts measured from the colour it had at the start. Each
 * update computes from that stored colour and not from the current one, so the result depends on
 * time alone and rounding does not build up over frames. Copies and reverses carry only the
 * duration and the deltas, and read a start colour of their own when they run.
 */
#include "kite/core/actions/KTTintBy.h"

#include "kite/core/actions/ktColorArithmetic.h"
#include "kite/core/nodes/KTNode.h"

namespace kite {

KTTintBy* KTTintBy::create(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue)
{
    auto* pAction = new KTTintBy();
    return ktAutoreleasedIf(pAction, pAction->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue));
}

bool KTTintBy::initWithDuration(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue)
{
    KTActionInterval::initWithDuration(duration);
    m_deltaR = deltaRed;
    m_deltaG = deltaGreen;
    m_deltaB = deltaBlue;
    return true;
}

KTObject* KTTintBy::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTTintBy> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    copy->initWithDuration(m_fDuration, m_deltaR, m_deltaG, m_deltaB);
    return copy.get();
}

void KTTintBy::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    if (pTarget == nullptr)
        return;
    // Reading the colour at each start, not at init, lets a repeated run build on the result of
    // the one before.
    const ktColor3B& color = pTarget->getColor();
    m_fromR = color.r;
    m_fromG = color.g;
    m_fromB = color.b;
}

void KTTintBy::update(float time)
{
    if (m_pTarget == nullptr)
        return;
    // A channel that starts at 100 with a delta of -40 is at 80 when time is 0.5.
    m_pTarget->setColor(ktColor3B{ktTintChannel(m_fromR, m_deltaR, time), ktTintChannel(m_fromG, m_deltaG, time),
                                  ktTintChannel(m_fromB, m_deltaB, time)});
}

KTFiniteTimeAction* KTTintBy::reverse()
{
    // Negating a GLshort yields an int, so the casts make the narrowing back explicit.
    return create(m_fDuration, GLshort(-m_deltaR), GLshort(-m_deltaG), GLshort(-m_deltaB));
}

} // namespace kite
