/*
 * Turns an action's update into a callback: update ignores the progress and goes straight to
 * execute, which calls the member function first and the script function second. Copies share the
 * selector target but not the handler id, since every instance with a non-zero id has the script
 * engine remove that id in its destructor.
 */
#include "kite/core/actions/KTCallFunc.h"

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"

namespace kite {

namespace {
KTScriptEngineProtocol* scriptEngine()
{
    return KTScriptEngineManager::sharedManager()->getScriptEngine();
}
} // namespace

KTCallFunc* KTCallFunc::create(int nHandler)
{
    auto* pAction = new KTCallFunc();
    pAction->m_nScriptHandler = nHandler;
    return ktAutoreleasedIf(pAction, true);
}

KTCallFunc* KTCallFunc::create(KTObject* pSelectorTarget, SEL_CallFunc selector)
{
    auto* pAction = new KTCallFunc();
    pAction->m_pCallFunc = selector;
    return ktAutoreleasedIf(pAction, pAction->initWithTarget(pSelectorTarget));
}

KTCallFunc::~KTCallFunc()
{
    if (m_nScriptHandler != 0) {
        if (KTScriptEngineProtocol* pEngine = scriptEngine())
            pEngine->removeScriptHandler(m_nScriptHandler);
    }
    if (m_pSelectorTarget != nullptr)
        m_pSelectorTarget->release();
}

bool KTCallFunc::initWithTarget(KTObject* pSelectorTarget)
{
    ktAssignRetained(m_pSelectorTarget, pSelectorTarget);
    return true;
}

void KTCallFunc::execute()
{
    // Target and selector are read before the call, which may change the members. The handler id
    // is read from the action afterwards, so the action must outlive its own callback.
    KTObject* pSelectorTarget = m_pSelectorTarget;
    const SEL_CallFunc selector = m_pCallFunc;
    if (selector != nullptr && pSelectorTarget != nullptr)
        (pSelectorTarget->*selector)();
    if (m_nScriptHandler != 0) {
        if (KTScriptEngineProtocol* pEngine = scriptEngine())
            pEngine->executeCallFuncActionEvent(this, nullptr);
    }
}

int KTCallFunc::copiedScriptHandler() const
{
    if (m_nScriptHandler <= 0)
        return 0;
    KTScriptEngineProtocol* pEngine = scriptEngine();
    return pEngine == nullptr ? 0 : pEngine->reallocateScriptHandler(m_nScriptHandler);
}

KTObject* KTCallFunc::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTCallFunc> copy(pZone);
    KTActionInstant::copyWithZone(copy.zone());
    copy->initWithTarget(m_pSelectorTarget);
    copy->m_pCallFunc = m_pCallFunc;
    // A plain copy of the id would have both destructors remove the same handler, and the first
    // one gone would take the script function from the other.
    copy->m_nScriptHandler = copiedScriptHandler();
    return copy.get();
}

void KTCallFunc::update(float)
{
    execute();
}

} // namespace kite
