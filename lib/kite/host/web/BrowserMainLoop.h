#pragma once
// The main thread's loop in a browser: a page may not block, so instead of
// RunLoop::run() the browser calls one turn per display refresh
// (requestAnimationFrame, through emscripten_set_main_loop) until a turn
// says the run is over. The process's main() returns into the browser
// right after start(); the run goes on in the turns.

#include <functional>

namespace kite {

class BrowserMainLoop
{
public:
    /// turn runs once per refresh until it returns false. Does not return
    /// to its caller: the browser takes over (main() ends here).
    [[noreturn]] static void start(std::function<bool()> turn);
};

} // namespace kite
