/*
 * Pairs a handler id with the engine generation in force when it was set. Both replacing and
 * calling the handler read the id through get(), which compares generations first.
 */
#include "kite/core/director/KTScriptHandler.h"

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"

namespace kite {

namespace {

KTScriptEngineProtocol* currentEngine()
{
    return KTScriptEngineManager::sharedManager()->getScriptEngine();
}

} // namespace

KTScriptHandler::~KTScriptHandler()
{
    clear();
}

void KTScriptHandler::set(int handler)
{
    if (const int held = get()) {
        if (KTScriptEngineProtocol* engine = currentEngine())
            engine->removeScriptHandler(held);
    }
    m_nHandler = handler;
    m_uGeneration = KTScriptEngineManager::getEngineGeneration();
}

int KTScriptHandler::get() const
{
    // An id of 7 set under generation 1 reads as 0 once setScriptEngine has raised the count to 2.
    return m_uGeneration == KTScriptEngineManager::getEngineGeneration() ? m_nHandler : 0;
}

bool KTScriptHandler::executeEvent(const char* eventName, KTObject* source, const char* className) const
{
    const int handler = get();
    // The result is also false when the id is valid but no engine is current.
    KTScriptEngineProtocol* engine = handler != 0 ? currentEngine() : nullptr;
    if (engine == nullptr)
        return false;
    engine->executeEvent(handler, eventName, source, className);
    return true;
}

} // namespace kite
