#pragma once
// A script handler id held by native code, with the script engine it was
// made under: after the engine is replaced (a reload of the scripts) the id
// means nothing, so it is neither called nor removed from the new engine.
// Main thread only.

namespace kite {

class KTObject;

class KTScriptHandler
{
public:
    KTScriptHandler() = default;
    /// Removes the held handler from its engine.
    ~KTScriptHandler();
    KTScriptHandler(const KTScriptHandler&) = delete;
    KTScriptHandler& operator=(const KTScriptHandler&) = delete;

    /// Removes the held handler, then keeps handler (0 keeps none).
    void set(int handler);
    void clear() { set(0); }
    /// The id, or 0 when none is held or its engine was replaced.
    int get() const;

    /// Calls the handler with the event name and, when given, the source
    /// pushed under className. False (nothing called) when get() is 0.
    bool executeEvent(const char* eventName, KTObject* source = nullptr, const char* className = nullptr) const;

private:
    int m_nHandler = 0;
    unsigned m_uGeneration = 0;
};

} // namespace kite
