#pragma once
// The player's console (--console): Lua lines read from a file descriptor
// (standard input) run between frames in the game's own Lua state; each
// line's values, or its error, go to standard output. A line ending in a
// backslash continues on the next. The descriptor is polled once per turn
// of the main loop without waiting, so the game never blocks on it. Main
// thread only.

#include <string>

namespace kite {

class RunLoop;

class PlayerConsole
{
public:
    /// Polls fd on every turn of loop until destroyed or the input ends.
    PlayerConsole(RunLoop& loop, int fd);
    ~PlayerConsole();
    PlayerConsole(const PlayerConsole&) = delete;
    PlayerConsole& operator=(const PlayerConsole&) = delete;

private:
    void poll();
    /// Takes the complete lines read so far; continued ones gather in m_chunk.
    void takeLines();
    void run(const std::string& code);

    RunLoop& m_loop;
    int m_fd;
    bool m_bOpen = true;
    /// Bytes read but not yet ended by a newline.
    std::string m_input;
    /// The lines of a chunk whose last line ended in a backslash.
    std::string m_chunk;
};

} // namespace kite
