#pragma once
// Holds the process's current script engine (owned). Main thread only.

namespace kite {

class KTScriptEngineProtocol;

class KTScriptEngineManager
{
public:
    /// The manager, created on first use.
    static KTScriptEngineManager* sharedManager();
    /// Deletes the current engine and the manager; the next sharedManager()
    /// makes a new, empty one.
    static void purgeSharedManager();
    /// Counts the engines made current so far: a handler id is only
    /// meaningful to the engine of the generation it was made under.
    static unsigned getEngineGeneration();

    KTScriptEngineManager() = default;
    ~KTScriptEngineManager();
    KTScriptEngineManager(const KTScriptEngineManager&) = delete;
    KTScriptEngineManager& operator=(const KTScriptEngineManager&) = delete;

    /// The current engine, or null.
    KTScriptEngineProtocol* getScriptEngine() const { return m_pScriptEngine; }
    /// Takes ownership of the engine; the previous one, if different, is deleted.
    void setScriptEngine(KTScriptEngineProtocol* pScriptEngine);

private:
    KTScriptEngineProtocol* m_pScriptEngine = nullptr;
};

} // namespace kite
