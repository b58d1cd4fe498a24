/*
 * Polls a folder tree and calls m_restart once a change has gone quiet. The constructor stores a
 * first snapshot and starts the timer; at each look a differing snapshot replaces m_last and sets
 * m_bChanged, and the first equal one after it triggers the restart. counts decides which paths
 * enter a snapshot, so ignored files can never cause a difference.
 */
#include "app/PlayerWatch.h"

#include "kite/host/RunLoop.h"

namespace kite {

namespace fs = std::filesystem;

namespace {

// The path made absolute and plain, for comparing folders.
fs::path normal(const fs::path& path)
{
    // weakly_canonical also accepts folders that do not exist yet; on an error it gives an empty
    // path, and the lexical form is used instead.
    std::error_code ignored;
    const fs::path absolute = fs::weakly_canonical(path, ignored);
    return absolute.empty() ? path.lexically_normal() : absolute;
}

} // namespace

PlayerWatch::PlayerWatch(RunLoop& loop, std::string root, std::vector<std::string> excluded,
                         std::function<void()> restart)
    : m_loop(loop)
    , m_root(normal(root).string())
    , m_restart(std::move(restart))
{
    for (const std::string& folder : excluded)
        m_excluded.push_back(normal(folder));
    // Taken before the timer starts, so files already there are not seen as a change.
    m_last = snapshot();
    m_nTimer = m_loop.addTimer(kPollSeconds, [this] { look(); });
}

PlayerWatch::~PlayerWatch()
{
    m_loop.removeTimer(m_nTimer);
}

bool PlayerWatch::counts(const fs::path& path) const
{
    const std::string name = path.filename().string();
    if (name.empty() || name.front() == '.' || name.back() == '~')
        return false;
    // Comparing with the folder itself is enough for its whole tree, because snapshot does not
    // descend into a folder refused here.
    for (const fs::path& folder : m_excluded) {
        if (path == folder)
            return false;
    }
    return true;
}

PlayerWatch::Snapshot PlayerWatch::snapshot() const
{
    Snapshot files;
    std::error_code error;
    fs::recursive_directory_iterator it(m_root, fs::directory_options::skip_permission_denied, error);
    // A file that goes while the folder is read is skipped, not an error.
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path path = it->path();
        if (!counts(path)) {
            if (it->is_directory(error))
                it.disable_recursion_pending();
            continue;
        }
        std::error_code fileError;
        if (!it->is_regular_file(fileError))
            continue;
        const auto time = it->last_write_time(fileError);
        const auto size = it->file_size(fileError);
        if (!fileError)
            files[path.string()] = {time, size};
    }
    return files;
}

void PlayerWatch::look()
{
    // Writes found by the looks at 0.2 s and 0.4 s, with nothing new at 0.6 s, give one restart,
    // at 0.6 s.
    Snapshot now = snapshot();
    if (now != m_last) {
        m_last = std::move(now);
        m_bChanged = true;
        return;
    }
    if (!m_bChanged)
        return;
    m_bChanged = false;
    m_restart();
}

} // namespace kite
