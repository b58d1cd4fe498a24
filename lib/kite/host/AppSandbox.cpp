/*
 * Resolves the bundle, documents and caches folders and hands out copies of their paths under one
 * mutex. The constructor takes defaults from the environment, and the path setters replace them
 * after normalising. The documents and caches getters create their folder on each call, so a
 * changed path needs no separate set-up step.
 */
#include "kite/host/AppSandbox.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kite {

namespace {

namespace fs = std::filesystem;

std::string absoluteFolder(const std::string& path)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec)
        absolute = path;
    std::string result = absolute.lexically_normal().string();
    // Normalising keeps a trailing slash, so "/work/demo/" loses it here; the size test leaves the
    // root "/" intact.
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

// $variable when set to an absolute path, else $HOME followed by fallback.
std::string userFolder(const char* variable, const char* fallback)
{
    const char* value = getenv(variable);
    // A relative value is passed over, not resolved: with XDG_DATA_HOME=data and HOME=/home/u the
    // documents folder is /home/u/.local/share/kite.
    if (value != nullptr && value[0] == '/')
        return absoluteFolder(std::string(value) + "/kite");
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return absoluteFolder(std::string(home) + fallback + "/kite");
    // Reached when neither variable holds an absolute path; the user id keeps different users'
    // folders apart.
    return "/tmp/kite-" + std::to_string(getuid());
}

std::string existingFolder(const std::string& path)
{
    std::error_code ec;
    // With an error code argument, a file system failure does not throw, and the path is returned
    // either way.
    fs::create_directories(path, ec);
    return path;
}

} // namespace

AppSandbox* AppSandbox::sharedSandbox()
{
    static AppSandbox s_sandbox;
    return &s_sandbox;
}

AppSandbox::AppSandbox()
    : m_sBundlePath(absoluteFolder("demo"))
    , m_sDocumentsPath(userFolder("XDG_DATA_HOME", "/.local/share"))
    , m_sCachesPath(userFolder("XDG_CACHE_HOME", "/.cache"))
    , m_sShortVersion("1.0")
{
}

std::string AppSandbox::getBundlePath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sBundlePath;
}

std::string AppSandbox::getDocumentsPath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return existingFolder(m_sDocumentsPath);
}

std::string AppSandbox::getCachesPath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return existingFolder(m_sCachesPath);
}

std::string AppSandbox::getShortVersionString() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sShortVersion;
}

void AppSandbox::setBundlePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sBundlePath = absoluteFolder(path);
}

void AppSandbox::setDocumentsPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sDocumentsPath = absoluteFolder(path);
}

void AppSandbox::setCachesPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sCachesPath = absoluteFolder(path);
}

void AppSandbox::setShortVersionString(const std::string& version)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sShortVersion = version;
}

void AppSandbox::setWriteListener(std::function<void()> listener)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writeListener = std::move(listener);
}

void AppSandbox::writableFilesChanged() const
{
    std::function<void()> listener;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Copied under the lock but called outside it: the mutex is not recursive, so a listener
        // that asked for a folder path would deadlock.
        listener = m_writeListener;
    }
    if (listener)
        listener();
}

} // namespace kite
