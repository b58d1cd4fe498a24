/*
 * Wraps a finite-time action and sends it to a node chosen in advance. The wrapper takes over the
 * action's duration, so update can pass its progress on unchanged. Both the node and the action
 * are retained until they are replaced or the wrapper is destroyed.
 */
#include "kite/core/actions/KTTargetedAction.h"

#include "kite/core/nodes/KTNode.h"
#include "kite/core/platform/ios/KTCommon.h"

namespace kite {

KTTargetedAction* KTTargetedAction::create(KTNode* pTarget, KTFiniteTimeAction* pAction)
{
    auto* pTargeted = new KTTargetedAction();
    return ktAutoreleasedIf(pTargeted, pTargeted->initWithTarget(pTarget, pAction));
}

KTTargetedAction::~KTTargetedAction()
{
    if (m_pForcedTarget != nullptr)
        m_pForcedTarget->release();
    if (m_pAction != nullptr)
        m_pAction->release();
}

bool KTTargetedAction::initWithTarget(KTNode* pTarget, KTFiniteTimeAction* pAction)
{
    if (pTarget == nullptr || pAction == nullptr) {
        KTLog("KTTargetedAction: needs a node and an action");
        return false;
    }
    initWithDuration(pAction->getDuration());
    setForcedTarget(pTarget);
    ktAssignRetained(m_pAction, pAction);
    return true;
}

void KTTargetedAction::setForcedTarget(KTNode* pForcedTarget)
{
    // Setting the node already held leaves its reference count untouched.
    if (pForcedTarget != m_pForcedTarget)
        ktAssignRetained(m_pForcedTarget, pForcedTarget);
}

KTObject* KTTargetedAction::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTTargetedAction> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    // The copy acts on the same forced node but gets its own copy of the action.
    copy->initWithTarget(m_pForcedTarget, ktAutoreleasedCopy(m_pAction));
    return copy.get();
}

void KTTargetedAction::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    // The base class gets the node this action runs on, the inner action the forced one. As the
    // inner action is given its node here, a forced target set later counts from the next start.
    m_pAction->startWithTarget(m_pForcedTarget);
}

void KTTargetedAction::clearTarget()
{
    KTActionInterval::clearTarget();
    ktClearTarget(m_pAction);
}

void KTTargetedAction::stop()
{
    m_pAction->stop();
}

void KTTargetedAction::update(float t)
{
    m_pAction->update(t);
}

} // namespace kite
