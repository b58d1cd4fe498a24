/*
 * Moves the target's opacity in a straight line from the value it has at the start to a given one.
 * startWithTarget has to run before update, since it reads the starting value.
 */
#include "kite/core/actions/KTFadeTo.h"

#include "kite/core/actions/ktColorArithmetic.h"
#include "kite/core/nodes/KTNode.h"

namespace kite {

KTFadeTo* KTFadeTo::create(float duration, GLubyte opacity)
{
    auto* pAction = new KTFadeTo();
    return ktAutoreleasedIf(pAction, pAction->initWithDuration(duration, opacity));
}

bool KTFadeTo::initWithDuration(float duration, GLubyte opacity)
{
    KTActionInterval::initWithDuration(duration);
    m_toOpacity = opacity;
    return true;
}

KTObject* KTFadeTo::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTFadeTo> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    // The starting opacity is not passed on; the copy reads its own when it is started.
    copy->initWithDuration(m_fDuration, m_toOpacity);
    return copy.get();
}

void KTFadeTo::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    if (pTarget != nullptr)
        m_fromOpacity = pTarget->getOpacity();
}

void KTFadeTo::update(float time)
{
    if (m_pTarget == nullptr)
        return;
    // Signed, so that fading down works: from 200 to 50 the delta is -150, and the half gives 125.
    const int delta = int(m_toOpacity) - int(m_fromOpacity);
    // Between from and to, truncated toward zero.
    m_pTarget->setOpacity(ktOpacityByte(m_fromOpacity + delta * time));
}

} // namespace kite
