#pragma once
// The target a timeline action reports its event key frames to on behalf
// of a Lua function: it holds the function's handler id and calls it with
// the frame (a value without functions in Lua). It lives in the action's
// script-object dictionary under "frameEvent", so registering again or
// clearing releases it; the handler id itself is never released. Main
// thread only.

#include "kite/core/objects/KTObject.h"

namespace studio::timeline {
class Frame;
}

namespace kite {

class LuaActionTimelineWrapper : public KTObject
{
public:
    /// A new autoreleased wrapper calling the handler (0: calls nothing).
    static LuaActionTimelineWrapper* create(int handler);

    int getHandler() const { return m_handler; }

    /// Calls the handler with the frame alone; its results are ignored, its
    /// errors reported by the script host.
    virtual void frameEventCallback(studio::timeline::Frame* frame);

private:
    explicit LuaActionTimelineWrapper(int handler) : m_handler(handler) {}

    int m_handler;
};

} // namespace kite
