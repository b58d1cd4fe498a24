/*
 * Runs two actions as one by mapping its own progress onto the progress of whichever member is
 * due. Starting the sequence only works out the split and marks that no member has run; update
 * starts, finishes and stops the members as progress crosses the split. The factories for longer
 * lists fold them into nested pairs. The index of the last updated member ties update and stop
 * together.
 */
#include "kite/core/actions/KTSequence.h"

#include "kite/core/actions/ktActionLists.h"

namespace kite {

KTSequence* KTSequence::createWithTwoActions(KTFiniteTimeAction* pActionOne, KTFiniteTimeAction* pActionTwo)
{
    auto* pSequence = new KTSequence();
    return ktAutoreleasedIf(pSequence, pSequence->initWithTwoActions(pActionOne, pActionTwo));
}

KTSequence* KTSequence::create(KTFiniteTimeAction* pAction1, ...)
{
    va_list args;
    va_start(args, pAction1);
    KTSequence* pSequence = ktFoldActionList<KTSequence>(pAction1, args);
    va_end(args);
    return pSequence;
}

KTSequence* KTSequence::create(KTArray* arrayOfActions)
{
    return ktFoldActionArray<KTSequence>(arrayOfActions, "KTSequence");
}

KTSequence::~KTSequence()
{
    // The members are still null when init refused its arguments.
    for (KTFiniteTimeAction* pAction : m_pActions)
        if (pAction != nullptr)
            pAction->release();
}

bool KTSequence::initWithTwoActions(KTFiniteTimeAction* pActionOne, KTFiniteTimeAction* pActionTwo)
{
    if (pActionOne == nullptr || pActionTwo == nullptr) {
        KTLog("KTSequence: needs two actions");
        return false;
    }
    initWithDuration(pActionOne->getDuration() + pActionTwo->getDuration());
    ktAssignRetained(m_pActions[0], pActionOne);
    ktAssignRetained(m_pActions[1], pActionTwo);
    return true;
}

KTObject* KTSequence::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTSequence> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    // The members are copied too, so the copy does not share running state with this sequence. The
    // copies are autoreleased because init retains them for itself.
    copy->initWithTwoActions(ktAutoreleasedCopy(m_pActions[0]), ktAutoreleasedCopy(m_pActions[1]));
    return copy.get();
}

void KTSequence::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    // Durations of 1 and 3 give a split of 0.25. The members themselves are not started here.
    m_split = m_pActions[0]->getDuration() / m_fDuration;
    m_last = -1;
}

void KTSequence::clearTarget()
{
    KTActionInterval::clearTarget();
    ktClearTarget(m_pActions[0]);
    ktClearTarget(m_pActions[1]);
}

void KTSequence::stop()
{
    // With no member updated yet there is none to stop, and -1 would be no valid index.
    if (m_last != -1)
        m_pActions[m_last]->stop();
    KTActionInterval::stop();
}

void KTSequence::update(float t)
{
    int found;
    float localT;
    if (t < m_split) {
        found = 0;
        // With a split of 0.25, a progress of 0.1 is 0.4 of the first action.
        localT = m_split != 0.0f ? t / m_split : 1.0f;
        if (m_last == 1) {
            // Played backwards across the split.
            m_pActions[1]->update(0);
            m_pActions[1]->stop();
        }
    } else {
        found = 1;
        // With a split of 0.25, a progress of 0.625 is 0.5 of the second action. A split of 1
        // leaves the second no share of the time, so it goes straight to its end and the division
        // by zero is avoided.
        localT = m_split == 1.0f ? 1.0f : (t - m_split) / (1.0f - m_split);
        if (m_last == -1) {
            // The first action was skipped (no duration, or the first update
            // already lies past the split): run it whole now.
            m_pActions[0]->startWithTarget(m_pTarget);
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        } else if (m_last == 0) {
            // The last frame before the split will usually have fallen short of the first action's
            // end, so it is completed before the second one starts.
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        }
    }

    // An instant member runs only once.
    if (found == m_last && m_pActions[found]->isDone())
        return;
    // Only a change of member starts it; starting it on every frame would make it capture its
    // start state again and again.
    if (found != m_last)
        m_pActions[found]->startWithTarget(m_pTarget);
    m_pActions[found]->update(localT);
    m_last = found;
}

KTFiniteTimeAction* KTSequence::reverse()
{
    // Both the order and the members are reversed: (a, b) becomes (reverse of b, reverse of a).
    KTFiniteTimeAction* pSecond = m_pActions[1]->reverse();
    KTFiniteTimeAction* pFirst = m_pActions[0]->reverse();
    if (pFirst == nullptr || pSecond == nullptr)
        return nullptr;
    return createWithTwoActions(pSecond, pFirst);
}

} // namespace kite
