#pragma once
// An interval action that calls a Lua function with ("start", target) when
// it starts and with (progress 0-1, target) on every step. The action does
// not own the handler id. Main thread only.

#include "kite/core/actions/KTActionInterval.h"

namespace kite {

class LuaCallFuncInterval : public KTActionInterval
{
public:
    /// Duration in seconds; handler 0 calls nothing. Autoreleased.
    static LuaCallFuncInterval* create(float duration, int handler);

    void startWithTarget(KTNode* pTarget) override;
    void update(float time) override;

private:
    /// Pushes the target after the caller's numArgs arguments and calls.
    void callWith(int numArgs);

    int m_nHandler = 0;
};

} // namespace kite
