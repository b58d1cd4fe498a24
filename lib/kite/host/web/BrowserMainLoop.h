#pragma once
// The main thread's loop in a browser: a page may not block, so instead of
// RunLoop::run() the browser calls one turn per display refresh
// (requestAnimationFrame, through emscripten_set_main_loop) until a turn
// says the run is over. A run that keeps no time with the display (a
// headless run's fixed steps) takes its turns back to back instead, as the
// desktop's headless player does, yielding to the page between them. The
// process's main() returns into the browser right after start(); the run
// goes on in the turns.

#include <functional>

namespace kite {

class BrowserMainLoop
{
public:
    enum class Pace {
        Display,       ///< one turn per display refresh
        AsFastAsPaged, ///< the next turn as soon as the page has had its own
    };

    /// turn runs at the pace given until it returns false. Does not return
    /// to its caller: the browser takes over (main() ends here).
    [[noreturn]] static void start(std::function<bool()> turn, Pace pace = Pace::Display);
};

} // namespace kite
