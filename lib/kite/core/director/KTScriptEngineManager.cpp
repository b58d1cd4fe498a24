#include "kite/core/director/KTScriptEngineManager.h"

#include "kite/core/director/KTScriptEngineProtocol.h"

namespace kite {

namespace {
KTScriptEngineManager* s_pSharedManager = nullptr;
unsigned s_uEngineGeneration = 0;
} // namespace

KTScriptEngineManager* KTScriptEngineManager::sharedManager()
{
    if (s_pSharedManager == nullptr)
        s_pSharedManager = new KTScriptEngineManager();
    return s_pSharedManager;
}

unsigned KTScriptEngineManager::getEngineGeneration()
{
    return s_uEngineGeneration;
}

void KTScriptEngineManager::purgeSharedManager()
{
    // Cleared first: objects the engine frees while it is deleted ask the
    // manager for an engine and must find none.
    KTScriptEngineManager* pManager = s_pSharedManager;
    s_pSharedManager = nullptr;
    delete pManager;
}

KTScriptEngineManager::~KTScriptEngineManager()
{
    KTScriptEngineProtocol* pEngine = m_pScriptEngine;
    m_pScriptEngine = nullptr;
    delete pEngine;
}

void KTScriptEngineManager::setScriptEngine(KTScriptEngineProtocol* pScriptEngine)
{
    if (pScriptEngine == m_pScriptEngine)
        return;
    KTScriptEngineProtocol* pOld = m_pScriptEngine;
    m_pScriptEngine = pScriptEngine;
    ++s_uEngineGeneration;
    delete pOld;
}

} // namespace kite
