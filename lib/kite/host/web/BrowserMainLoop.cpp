#include "kite/host/web/BrowserMainLoop.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <utility>

namespace kite {

namespace {

std::function<bool()>& currentTurn()
{
    static std::function<bool()> s_turn;
    return s_turn;
}

void runTurn()
{
    if (!currentTurn()())
        emscripten_cancel_main_loop();
}

} // namespace

void BrowserMainLoop::start(std::function<bool()> turn, Pace pace)
{
    currentTurn() = std::move(turn);
    // 0 frames per second: the browser's refresh.
    emscripten_set_main_loop(runTurn, 0, 0);
    // setImmediate's message loop: a chain of 0 ms timeouts would be held to
    // 4 ms each by the browser.
    if (pace == Pace::AsFastAsPaged)
        emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    emscripten_unwind_to_js_event_loop();
}

} // namespace kite
