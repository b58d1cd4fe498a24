#pragma once
// One scheduled call: a member function of a target, or a script handler,
// fired every interval seconds (optionally after a first delay, for a fixed
// number of repeats or forever). The scheduler owns its timers; a timer does
// not retain its target (the scheduler does).

#include "kite/core/objects/KTObject.h"

namespace kite {

/// A target's member function taking the elapsed time in seconds. Member
/// functions of KTObject subclasses convert with static_cast<SEL_SCHEDULE>.
typedef void (KTObject::*SEL_SCHEDULE)(float);

/// Repeat count meaning "until unscheduled".
constexpr unsigned int kKTRepeatForever = 0xFFFFFFFEu;

class KTTimer : public KTObject
{
public:
    KTTimer() = default;

    /// A selector timer: fires `repeat` more times after the first firing
    /// (or forever with kKTRepeatForever), the first time after `delay`
    /// seconds when delay > 0. Always true.
    bool initWithTarget(KTObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds,
                        unsigned int nRepeat, float fDelay);
    /// A script timer: calls the handler every interval until its entry is
    /// unscheduled. Always true.
    bool initWithScriptHandler(int nHandler, float fSeconds);

    /// Advances the timer by dt seconds; the first call after creation only
    /// starts the count. A selector timer past its repeats unschedules itself
    /// from the director's scheduler.
    void update(float dt) override;

    float getInterval() const { return m_fInterval; }
    void setInterval(float fInterval) { m_fInterval = fInterval; }
    SEL_SCHEDULE getSelector() const { return m_pfnSelector; }
    int getScriptHandler() const { return m_nScriptHandler; }

private:
    void fire();

    KTObject* m_pTarget = nullptr;
    /// Seconds accumulated since the last firing; -1 until the first update.
    float m_fElapsed = -1.0f;
    bool m_bRunForever = false;
    bool m_bUseDelay = false;
    unsigned int m_uTimesExecuted = 0;
    unsigned int m_uRepeat = 0;
    float m_fDelay = 0.0f;
    float m_fInterval = 0.0f;
    SEL_SCHEDULE m_pfnSelector = nullptr;
    /// Script handler id; 0 for selector timers.
    int m_nScriptHandler = 0;
};

} // namespace kite
