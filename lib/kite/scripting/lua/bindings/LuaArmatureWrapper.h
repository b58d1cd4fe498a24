#pragma once
// The target the armature data loader reports an asynchronous load's
// progress to on behalf of a Lua function: it holds the function's handler
// id and calls it with the progress. The loader holds the wrapper until it
// has called it; the handler id itself is never released (the function
// stays referenced by the script host). Main thread only.

#include "kite/core/objects/KTObject.h"

namespace kite {

class LuaArmatureWrapper : public KTObject
{
public:
    /// A new autoreleased wrapper calling the handler (0: calls nothing).
    static LuaArmatureWrapper* create(int handler);

    int getHandler() const { return m_handler; }

    /// Calls the handler with the progress of the loader's current batch,
    /// 0 to 1; its results are ignored, its errors reported by the script
    /// host.
    virtual void addArmatureFileInfoAsyncCallback(float percent);

private:
    explicit LuaArmatureWrapper(int handler) : m_handler(handler) {}

    int m_handler;
};

} // namespace kite
