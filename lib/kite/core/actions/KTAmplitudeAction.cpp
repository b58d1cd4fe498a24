/*
 * Drives a wrapped interval action with this action's own progress, setting its amplitude rate
 * before each update. Start, stop and clearTarget are passed on to the wrapped action, which is
 * used without a null check, so initWithAction must have succeeded first.
 */
#include "kite/core/actions/KTAmplitudeAction.h"

#include "kite/core/platform/ios/KTCommon.h"

#include <cmath>

namespace kite {

KTAmplitudeAction::~KTAmplitudeAction()
{
    if (m_pOther != nullptr)
        m_pOther->release();
}

bool KTAmplitudeAction::initWithAction(KTAction* pAction, float duration)
{
    auto* pInterval = dynamic_cast<KTActionInterval*>(pAction);
    // A null action fails the cast too, so reverseAs yields null when the inner action has no
    // reverse.
    if (pInterval == nullptr) {
        KTLog("amplitude action: needs an interval action to wrap");
        return false;
    }
    KTActionInterval::initWithDuration(duration);
    m_fRate = 1.0f;
    ktAssignRetained(m_pOther, pInterval);
    return true;
}

void KTAmplitudeAction::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    m_pOther->startWithTarget(pTarget);
}

void KTAmplitudeAction::clearTarget()
{
    KTActionInterval::clearTarget();
    ktClearTarget(m_pOther);
}

void KTAmplitudeAction::stop()
{
    m_pOther->stop();
    KTActionInterval::stop();
}

void KTAmplitudeAction::update(float time)
{
    // An envelope of 0.5 with rate 2 gives 0.25.
    m_pOther->setAmplitudeRate(powf(envelope(time), m_fRate));
    m_pOther->update(time);
}

} // namespace kite
