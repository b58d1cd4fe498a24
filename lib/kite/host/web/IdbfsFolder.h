#pragma once
// The writable folder of a game in a browser: a folder of the in-memory file
// system kept in the page's IndexedDB (IDBFS), so what the game wrote (user
// defaults, saved files) is there at the next visit. load() mounts it and
// starts reading the stored files; nothing may block in a page, so the
// caller waits for isLoaded() between main-loop turns before the game
// starts. flush() starts storing what changed; one store runs at a time, and
// a flush asked for while one runs starts another when it ends, so the last
// write is always stored. Main thread only; one folder per page.

#include <string>

namespace kite {

class IdbfsFolder
{
public:
    /// Mounts the folder at path (created when missing) and starts reading
    /// what the page stored there before.
    static void load(const std::string& path);
    /// Whether the stored files are in the folder (also when reading them
    /// failed: the game then starts with what the folder holds, logged).
    static bool isLoaded();
    /// Starts storing the folder's changes.
    static void flush();
    /// Whether every flush asked for so far has been stored (tests).
    static bool isFlushed();
};

} // namespace kite
