/*
 * Toggles the node's visibility in equal slices of the progress. The visibility found at the start
 * is saved and put back by stop, whatever the last update showed.
 */
#include "kite/core/actions/KTBlink.h"

#include "kite/core/nodes/KTNode.h"

#include <cmath>

namespace kite {

KTBlink* KTBlink::create(float duration, unsigned int uBlinks)
{
    auto* pAction = new KTBlink();
    return ktAutoreleasedIf(pAction, pAction->initWithDuration(duration, uBlinks));
}

bool KTBlink::initWithDuration(float duration, unsigned int uBlinks)
{
    KTActionInterval::initWithDuration(duration);
    m_nTimes = uBlinks;
    return true;
}

KTObject* KTBlink::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTBlink> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    copy->initWithDuration(m_fDuration, m_nTimes);
    return copy.get();
}

void KTBlink::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    if (pTarget != nullptr)
        m_bOriginalState = pTarget->isVisible();
}

void KTBlink::stop()
{
    if (m_pTarget != nullptr)
        m_pTarget->setVisible(m_bOriginalState);
    KTActionInterval::stop();
}

void KTBlink::update(float time)
{
    // Once the elapsed time reaches the duration, visibility is left for stop to settle.
    if (m_pTarget == nullptr || isDone())
        return;
    // Each blink is hidden in its first half and visible in its second: with 2 blinks the slice is
    // 0.5, so 0.2 hides the node and 0.3 shows it.
    const float slice = 1.0f / static_cast<float>(m_nTimes);
    m_pTarget->setVisible(fmodf(time, slice) > slice / 2.0f);
}

KTFiniteTimeAction* KTBlink::reverse()
{
    return create(m_fDuration, m_nTimes);
}

} // namespace kite
