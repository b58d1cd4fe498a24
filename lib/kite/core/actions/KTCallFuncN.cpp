/*
 * Runs a callback that receives the action's node. It shares the base's target, handler id and
 * update, but keeps its selector in a member of its own because the signature differs; the base's
 * m_pCallFunc plays no part in this execute.
 */
#include "kite/core/actions/KTCallFuncN.h"

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/nodes/KTNode.h"

namespace kite {

KTCallFuncN* KTCallFuncN::create(int nHandler)
{
    auto* pAction = new KTCallFuncN();
    pAction->m_nScriptHandler = nHandler;
    return ktAutoreleasedIf(pAction, true);
}

KTCallFuncN* KTCallFuncN::create(KTObject* pSelectorTarget, SEL_CallFuncN selector)
{
    auto* pAction = new KTCallFuncN();
    return ktAutoreleasedIf(pAction, pAction->initWithTarget(pSelectorTarget, selector));
}

long KTCallFuncN::getClassTypeInfo()
{
    return ktClassTypeId<KTCallFunc>();
}

bool KTCallFuncN::initWithTarget(KTObject* pSelectorTarget, SEL_CallFuncN selector)
{
    KTCallFunc::initWithTarget(pSelectorTarget);
    m_pCallFuncN = selector;
    return true;
}

void KTCallFuncN::execute()
{
    // Called through locals: the call may remove and release this action's
    // references elsewhere, and GCC's sanitizer misreads member operands here.
    KTObject* pSelectorTarget = m_pSelectorTarget;
    const SEL_CallFuncN selector = m_pCallFuncN;
    if (selector != nullptr && pSelectorTarget != nullptr)
        (pSelectorTarget->*selector)(m_pTarget);
    // m_pTarget is read afresh here, so the script function gets the target the action has after
    // the selector returned.
    if (m_nScriptHandler != 0) {
        if (KTScriptEngineProtocol* pEngine = KTScriptEngineManager::sharedManager()->getScriptEngine())
            pEngine->executeCallFuncActionEvent(this, m_pTarget);
    }
}

KTObject* KTCallFuncN::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTCallFuncN> copy(pZone);
    // Goes past KTCallFunc's version on purpose: that one already reallocates a handler id, which
    // the assignment below would overwrite without removing it.
    KTActionInstant::copyWithZone(copy.zone());
    copy->initWithTarget(m_pSelectorTarget, m_pCallFuncN);
    copy->m_nScriptHandler = copiedScriptHandler();
    return copy.get();
}

} // namespace kite
