/*
 * Keeps a handler id and an entry id, and on destruction passes the handler to whichever script
 * engine is current then, or to none.
 */
#include "kite/core/director/KTScriptListenerHandle.h"

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"

namespace kite {

KTScriptListenerHandle::KTScriptListenerHandle(int nHandler, int nEntryId)
    : m_nHandler(nHandler), m_nEntryId(nEntryId)
{
}

KTScriptListenerHandle::~KTScriptListenerHandle()
{
    if (KTScriptEngineProtocol* pEngine = KTScriptEngineManager::sharedManager()->getScriptEngine())
        pEngine->removeScriptHandler(m_nHandler);
}

} // namespace kite
