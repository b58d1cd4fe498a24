/*
 * Adds listener records to a node's list and retires them by id, kind, tag or all at once. The
 * four removal methods differ only in the test they hand to removeListeners and in whether it
 * stops at the first match. That walk marks the matching records and gives their handler ids to
 * the current script engine. Nothing here erases a record, so the list keeps its length until the
 * dispatcher releases it.
 */
#include "kite/core/director/KTScriptEventDispatcher.h"

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/director/KTScriptHandlePair.h"
#include "kite/core/objects/KTArray.h"

namespace kite {

namespace {
// Shared by every node, so a listener id names one listener in the process.
int s_nLastListenerId = 0;
constexpr unsigned int kListenerCapacity = 10;
} // namespace

KTScriptEventDispatcher::~KTScriptEventDispatcher()
{
    if (m_pScriptEventListeners == nullptr)
        return;
    // Must come before the release: the handler ids to give back are read from the records in the
    // list.
    removeAllScriptEventListeners();
    m_pScriptEventListeners->release();
}

int KTScriptEventDispatcher::addScriptEventListener(int event, int listener, int tag)
{
    if (m_pScriptEventListeners == nullptr)
        m_pScriptEventListeners = new KTArray(kListenerCapacity);
    int id = ++s_nLastListenerId;
    m_pScriptEventListeners->addObject(KTScriptHandlePair::create(id, event, listener, tag));
    return id;
}

void KTScriptEventDispatcher::removeScriptEventListener(int id)
{
    // Ids come from one counter and are not shared between records, so the walk can stop at the
    // first match.
    removeListeners([id](const KTScriptHandlePair* p) { return p->getId() == id; }, true);
}

void KTScriptEventDispatcher::removeScriptEventListenersByEvent(int event)
{
    removeListeners([event](const KTScriptHandlePair* p) { return p->getEvent() == event; }, false);
}

void KTScriptEventDispatcher::removeScriptEventListenersByTag(int tag)
{
    removeListeners([tag](const KTScriptHandlePair* p) { return p->getTag() == tag; }, false);
}

void KTScriptEventDispatcher::removeAllScriptEventListeners()
{
    removeListeners([](const KTScriptHandlePair*) { return true; }, false);
}

template <typename Match> void KTScriptEventDispatcher::removeListeners(Match match, bool bFirstOnly)
{
    if (m_pScriptEventListeners == nullptr)
        return;
    // Records stay in the list, marked: an event walk in progress keeps its
    // indices, and a removed record can never give its handler back twice.
    ktArray* records = m_pScriptEventListeners->data;
    for (unsigned int i = 0; i < records->num; ++i) {
        KTScriptHandlePair* pRecord = static_cast<KTScriptHandlePair*>(records->arr[i]);
        if (pRecord->isRemoved() || !match(pRecord))
            continue;
        // Marked before the engine is called, so a removal started from inside that call would
        // skip this record.
        pRecord->setRemoved();
        // Without a current engine the record still counts as removed; only the handler call is
        // left out.
        if (KTScriptEngineProtocol* pEngine = KTScriptEngineManager::sharedManager()->getScriptEngine())
            pEngine->removeScriptHandler(pRecord->getListener());
        if (bFirstOnly)
            return;
    }
}

} // namespace kite
