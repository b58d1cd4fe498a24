/*
 * Blends a node's colour towards a fixed end colour. The two init overloads differ in where the
 * start colour comes from, and m_bFromGiven records which applies. startWithTarget fills in the
 * node's colour when none was given, so it has to run before update. Each update computes from the
 * stored start colour, not from what the node shows at that moment.
 */
#include "kite/core/actions/KTTintTo.h"

#include "kite/core/actions/ktColorArithmetic.h"
#include "kite/core/nodes/KTNode.h"

namespace kite {

KTTintTo* KTTintTo::create(float duration, GLubyte red, GLubyte green, GLubyte blue)
{
    auto* pAction = new KTTintTo();
    return ktAutoreleasedIf(pAction, pAction->initWithDuration(duration, red, green, blue));
}

KTTintTo* KTTintTo::create(float duration, const ktColor3B& from, const ktColor3B& to)
{
    auto* pAction = new KTTintTo();
    return ktAutoreleasedIf(pAction, pAction->initWithDuration(duration, from, to));
}

bool KTTintTo::initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue)
{
    KTActionInterval::initWithDuration(duration);
    m_to = ktColor3B{red, green, blue};
    m_bFromGiven = false;
    return true;
}

bool KTTintTo::initWithDuration(float duration, const ktColor3B& from, const ktColor3B& to)
{
    KTActionInterval::initWithDuration(duration);
    m_from = from;
    m_to = to;
    m_bFromGiven = true;
    return true;
}

KTObject* KTTintTo::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTTintTo> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    copy->initWithDuration(m_fDuration, m_from, m_to);
    // The init overload used for the copy sets the flag to true, so the real value is put back
    // afterwards. Otherwise a copy of an action without a given start would begin from the old
    // m_from, which is black if the original was never started.
    copy->m_bFromGiven = m_bFromGiven;
    return copy.get();
}

void KTTintTo::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    // Without a given colour, each start reads the node afresh and replaces the one from an
    // earlier run.
    if (pTarget != nullptr && !m_bFromGiven)
        m_from = pTarget->getColor();
}

void KTTintTo::update(float time)
{
    if (m_pTarget == nullptr)
        return;
    // The difference is signed, so a channel can fall as well as rise: from 200 to 50 it is -150,
    // which gives 125 at time 0.5.
    m_pTarget->setColor(ktColor3B{ktTintChannel(m_from.r, float(int(m_to.r) - int(m_from.r)), time),
                                  ktTintChannel(m_from.g, float(int(m_to.g) - int(m_from.g)), time),
                                  ktTintChannel(m_from.b, float(int(m_to.b) - int(m_from.b)), time)});
}

} // namespace kite
