#include "kite/host/web/BrowserMainLoop.h"

#include <emscripten.h>

#include <cstdlib>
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

void BrowserMainLoop::start(std::function<bool()> turn)
{
    currentTurn() = std::move(turn);
    // 0 frames per second: the browser's refresh; the last argument keeps
    // main()'s stack, as if it looped on.
    emscripten_set_main_loop(runTurn, 0, 1);
    std::abort();
}

} // namespace kite
