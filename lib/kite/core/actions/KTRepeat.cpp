#include "kite/core/actions/KTRepeat.h"

#include "kite/core/actions/KTActionInstant.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <cmath>
#include <cstdint>

namespace kite {

namespace {

// A step replays every run its progress passed, so a huge count (or repeats nested in repeats,
// whose counts multiply) could keep one step busy for hours. One step replays at most this many
// runs across all nesting levels; runs passed beyond it are counted as done without replaying
// them. No game plays anywhere near this many runs in one frame.
constexpr std::uint64_t kRunsReplayedPerStep = 100000;

thread_local int t_iUpdateDepth = 0;
thread_local std::uint64_t t_uRunsLeft = 0;

// Opened by every repeat's update; the outermost one refills the budget its nested repeats share.
class ReplayBudget
{
public:
    ReplayBudget()
    {
        if (t_iUpdateDepth++ == 0)
            t_uRunsLeft = kRunsReplayedPerStep;
    }
    ~ReplayBudget() { --t_iUpdateDepth; }
    ReplayBudget(const ReplayBudget&) = delete;
    ReplayBudget& operator=(const ReplayBudget&) = delete;

    static bool take()
    {
        if (t_uRunsLeft == 0)
            return false;
        --t_uRunsLeft;
        return true;
    }
};

} // namespace

KTRepeat* KTRepeat::create(KTFiniteTimeAction* pAction, unsigned int times)
{
    auto* pRepeat = new KTRepeat();
    return ktAutoreleasedIf(pRepeat, pRepeat->initWithAction(pAction, times));
}

KTRepeat::~KTRepeat()
{
    if (m_pInnerAction != nullptr)
        m_pInnerAction->release();
}

bool KTRepeat::initWithAction(KTFiniteTimeAction* pAction, unsigned int times)
{
    if (pAction == nullptr) {
        KTLog("KTRepeat: needs an action");
        return false;
    }
    initWithDuration(pAction->getDuration() * static_cast<float>(times));
    m_uTimes = times;
    setInnerAction(pAction);
    m_bActionInstant = dynamic_cast<KTActionInstant*>(pAction) != nullptr;
    m_uTotal = 0;
    return true;
}

void KTRepeat::setInnerAction(KTFiniteTimeAction* pAction)
{
    ktAssignRetained(m_pInnerAction, pAction);
}

KTObject* KTRepeat::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTRepeat> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    copy->initWithAction(ktAutoreleasedCopy(m_pInnerAction), m_uTimes);
    return copy.get();
}

void KTRepeat::startWithTarget(KTNode* pTarget)
{
    m_uTotal = 0;
    m_dNextDt = runEnd(1);
    KTActionInterval::startWithTarget(pTarget);
    m_pInnerAction->startWithTarget(pTarget);
}

void KTRepeat::clearTarget()
{
    KTActionInterval::clearTarget();
    ktClearTarget(m_pInnerAction);
}

void KTRepeat::stop()
{
    m_pInnerAction->stop();
    KTActionInterval::stop();
}

bool KTRepeat::hasRunLength() const
{
    return m_pInnerAction->getDuration() != 0.0f && m_uTimes != 0;
}

double KTRepeat::runEnd(std::uint64_t run) const
{
    if (m_pInnerAction->getDuration() == 0.0f)
        return 0.0;
    if (m_uTimes == 0)
        return HUGE_VAL;
    // The runs share the progress evenly: the durations' ratio would put the last end a rounding
    // away from 1, and a run would be added (end just below 1) or never finished (just above).
    return static_cast<double>(run) / m_uTimes;
}

void KTRepeat::update(float t)
{
    ReplayBudget budget;
    if (t < m_dNextDt) {
        m_pInnerAction->update(static_cast<float>(std::fmod(static_cast<double>(t) * m_uTimes, 1.0)));
        return;
    }

    while (t > m_dNextDt && m_uTotal < m_uTimes) {
        if (!ReplayBudget::take()) {
            skipRunsBefore(t);
            break;
        }
        m_pInnerAction->update(1.0f);
        if (++m_uTotal == m_uTimes) {
            // Progress past the end (an overshooting ease) must not start a run beyond the count.
            m_pInnerAction->stop();
            return;
        }
        restartInnerAction();
        m_dNextDt = runEnd(std::uint64_t{m_uTotal} + 1);
    }
    if (t >= 1.0f && m_uTotal < m_uTimes)
        ++m_uTotal;

    if (m_bActionInstant)
        return;
    if (m_uTotal == m_uTimes) {
        m_pInnerAction->update(1.0f);
        m_pInnerAction->stop();
    } else {
        m_pInnerAction->update(hasRunLength() ? static_cast<float>(static_cast<double>(t) * m_uTimes - m_uTotal)
                                              : 0.0f);
    }
}

void KTRepeat::restartInnerAction()
{
    m_pInnerAction->stop();
    m_pInnerAction->startWithTarget(m_pTarget);
}

void KTRepeat::skipRunsBefore(float t)
{
    const double passed = hasRunLength() ? std::floor(static_cast<double>(t) * m_uTimes) : m_uTimes;
    if (passed >= static_cast<double>(m_uTimes))
        m_uTotal = m_uTimes;
    else if (passed > static_cast<double>(m_uTotal))
        m_uTotal = static_cast<unsigned int>(passed);
    m_dNextDt = runEnd(std::uint64_t{m_uTotal} + 1);
}

bool KTRepeat::isDone()
{
    return m_uTotal == m_uTimes;
}

KTFiniteTimeAction* KTRepeat::reverse()
{
    KTFiniteTimeAction* pReverse = m_pInnerAction->reverse();
    return pReverse == nullptr ? nullptr : create(pReverse, m_uTimes);
}

} // namespace kite
