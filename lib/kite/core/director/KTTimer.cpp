/*
 * Turns frame times into calls at an interval. update adds up dt, and fire passes the sum on
 * before update resets it, so the callee sees the real time since the last firing. Selector timers
 * also count firings, which is what ends a limited one.
 */
#include "kite/core/director/KTTimer.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"

namespace kite {

bool KTTimer::initWithTarget(KTObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds,
                             unsigned int nRepeat, float fDelay)
{
    m_pTarget = pTarget;
    m_pfnSelector = pfnSelector;
    m_fElapsed = -1.0f;
    m_fInterval = fSeconds;
    m_fDelay = fDelay;
    m_bUseDelay = fDelay > 0.0f;
    m_uRepeat = nRepeat;
    m_bRunForever = nRepeat == kKTRepeatForever;
    return true;
}

bool KTTimer::initWithScriptHandler(int nHandler, float fSeconds)
{
    m_nScriptHandler = nHandler;
    m_fElapsed = -1.0f;
    m_fInterval = fSeconds;
    return true;
}

void KTTimer::update(float dt)
{
    // The exact comparison works because -1 is only ever assigned as a marker. The dt of this
    // first call is not counted.
    if (m_fElapsed == -1.0f) {
        m_fElapsed = 0.0f;
        m_uTimesExecuted = 0;
        return;
    }

    m_fElapsed += dt;
    if (m_bRunForever && !m_bUseDelay) {
        if (m_fElapsed >= m_fInterval) {
            fire();
            m_fElapsed = 0.0f;
        }
        return;
    }

    if (m_bUseDelay) {
        if (m_fElapsed >= m_fDelay) {
            fire();
            // The overshoot counts towards the first interval: a delay of 2 reached at 2.1 leaves
            // 0.1. The interval branches reset to 0 instead and drop it.
            m_fElapsed -= m_fDelay;
            ++m_uTimesExecuted;
            m_bUseDelay = false;
        }
    } else if (m_fElapsed >= m_fInterval) {
        fire();
        m_fElapsed = 0.0f;
        ++m_uTimesExecuted;
    }

    // Script timers have no target: they run until their entry goes.
    if (!m_bRunForever && m_uTimesExecuted > m_uRepeat)
        KTDirector::sharedDirector()->getScheduler()->unscheduleSelector(m_pfnSelector, m_pTarget);
}

void KTTimer::fire()
{
    // The selector sees the accumulated time, not the frame's dt.
    if (m_pTarget != nullptr && m_pfnSelector != nullptr)
        (m_pTarget->*m_pfnSelector)(m_fElapsed);
    if (m_nScriptHandler != 0) {
        if (KTScriptEngineProtocol* pEngine = KTScriptEngineManager::sharedManager()->getScriptEngine())
            pEngine->executeSchedule(m_nScriptHandler, m_fElapsed);
    }
}

} // namespace kite
