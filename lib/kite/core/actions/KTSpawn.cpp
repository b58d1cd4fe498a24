/*
 * Runs two finite-time actions side by side by handing both the same progress value in update.
 * That only works if they last equally long, so initWithTwoActions extends the shorter one with a
 * delay before storing it. The list and array factories hand longer lists to shared folding
 * helpers, while start, stop and target clearing are passed on to both children. Starting or
 * stopping a spawn relies on an init that succeeded, since the children are set there.
 */
#include "kite/core/actions/KTSpawn.h"

#include "kite/core/actions/KTDelayTime.h"
#include "kite/core/actions/KTSequence.h"
#include "kite/core/actions/ktActionLists.h"

namespace kite {

KTSpawn* KTSpawn::createWithTwoActions(KTFiniteTimeAction* pAction1, KTFiniteTimeAction* pAction2)
{
    auto* pSpawn = new KTSpawn();
    return ktAutoreleasedIf(pSpawn, pSpawn->initWithTwoActions(pAction1, pAction2));
}

KTSpawn* KTSpawn::create(KTFiniteTimeAction* pAction1, ...)
{
    va_list args;
    va_start(args, pAction1);
    KTSpawn* pSpawn = ktFoldActionList<KTSpawn>(pAction1, args);
    va_end(args);
    return pSpawn;
}

KTSpawn* KTSpawn::create(KTArray* arrayOfActions)
{
    return ktFoldActionArray<KTSpawn>(arrayOfActions, "KTSpawn");
}

KTSpawn::~KTSpawn()
{
    if (m_pOne != nullptr)
        m_pOne->release();
    if (m_pTwo != nullptr)
        m_pTwo->release();
}

bool KTSpawn::initWithTwoActions(KTFiniteTimeAction* pAction1, KTFiniteTimeAction* pAction2)
{
    if (pAction1 == nullptr || pAction2 == nullptr) {
        KTLog("KTSpawn: needs two actions");
        return false;
    }
    const float d1 = pAction1->getDuration();
    const float d2 = pAction2->getDuration();
    initWithDuration(d1 > d2 ? d1 : d2);

    KTFiniteTimeAction* pOne = pAction1;
    KTFiniteTimeAction* pTwo = pAction2;
    // With durations 3 and 5 the spawn lasts 5 and the first action becomes a sequence of itself
    // and a delay of 2, so it finishes when the shared progress reaches 0.6. Without the delay it
    // would be stretched over the full 5. Equal durations are stored as they are.
    if (d1 > d2)
        pTwo = KTSequence::createWithTwoActions(pAction2, KTDelayTime::create(d1 - d2));
    else if (d1 < d2)
        pOne = KTSequence::createWithTwoActions(pAction1, KTDelayTime::create(d2 - d1));
    ktAssignRetained(m_pOne, pOne);
    ktAssignRetained(m_pTwo, pTwo);
    return true;
}

KTObject* KTSpawn::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTSpawn> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    // The stored children are copied, any delay included, so the copy shares no running state with
    // this spawn.
    copy->initWithTwoActions(ktAutoreleasedCopy(m_pOne), ktAutoreleasedCopy(m_pTwo));
    return copy.get();
}

void KTSpawn::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    m_pOne->startWithTarget(pTarget);
    m_pTwo->startWithTarget(pTarget);
}

void KTSpawn::clearTarget()
{
    KTActionInterval::clearTarget();
    ktClearTarget(m_pOne);
    ktClearTarget(m_pTwo);
}

void KTSpawn::stop()
{
    m_pOne->stop();
    m_pTwo->stop();
    KTActionInterval::stop();
}

void KTSpawn::update(float t)
{
    if (m_pOne != nullptr)
        m_pOne->update(t);
    if (m_pTwo != nullptr)
        m_pTwo->update(t);
}

KTFiniteTimeAction* KTSpawn::reverse()
{
    // The padded children are reversed, not the actions first passed in, so a delay is part of
    // what gets reversed.
    KTFiniteTimeAction* pOne = m_pOne->reverse();
    KTFiniteTimeAction* pTwo = m_pTwo->reverse();
    if (pOne == nullptr || pTwo == nullptr)
        return nullptr;
    return createWithTwoActions(pOne, pTwo);
}

} // namespace kite
