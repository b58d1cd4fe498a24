#pragma once
// Watches the game folder (--watch) and restarts the game when a file in it
// changes: every few tenths of a second it compares each file's size and
// modification time with what it saw last, and once a change has settled
// (no further change at the next look, so an editor's burst of writes
// restarts once) it calls its restart. Hidden files and folders (a name
// starting with ".") and backup files ("~" at the end), where editors keep
// their swap files, do not count; nor do the folders the game writes into,
// when they lie inside the game folder. Main thread only.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kite {

class RunLoop;

class PlayerWatch
{
public:
    static constexpr double kPollSeconds = 0.2;

    /// Starts looking at root on a timer of the loop; excluded folders
    /// (their whole trees) do not count.
    PlayerWatch(RunLoop& loop, std::string root, std::vector<std::string> excluded, std::function<void()> restart);
    ~PlayerWatch();
    PlayerWatch(const PlayerWatch&) = delete;
    PlayerWatch& operator=(const PlayerWatch&) = delete;

    /// One look (the timer's): restarts when a change seen before has settled.
    void look();

private:
    using Snapshot = std::map<std::string, std::pair<std::filesystem::file_time_type, std::uintmax_t>>;
    Snapshot snapshot() const;
    bool counts(const std::filesystem::path& path) const;

    RunLoop& m_loop;
    std::string m_root;
    std::vector<std::filesystem::path> m_excluded;
    std::function<void()> m_restart;
    int m_nTimer = 0;
    Snapshot m_last;
    bool m_bChanged = false;
};

} // namespace kite
