#pragma once
// Stands in for the application's sandbox on iOS: the main bundle's resource
// folder (NSBundle) and the user-domain Documents and Caches folders
// (NSSearchPathForDirectoriesInDomains), plus the bundle's short version
// string. Here the bundle is the game folder ("demo" under the working
// directory unless the launch says otherwise) and Documents and Caches are
// per-user data folders ($XDG_DATA_HOME/kite and $XDG_CACHE_HOME/kite, with
// the usual fallbacks under $HOME).
//
// The launch (or a test) sets the folders before the engine starts; reading
// them is safe from any thread.

#include <functional>
#include <mutex>
#include <string>

namespace kite {

class AppSandbox
{
public:
    static AppSandbox* sharedSandbox();

    /// Absolute folders without a trailing "/". Documents and Caches are
    /// created when missing, as the platform guarantees they exist.
    std::string getBundlePath() const;
    std::string getDocumentsPath() const;
    std::string getCachesPath() const;
    /// CFBundleShortVersionString of the bundle's information.
    std::string getShortVersionString() const;

    /// Relative folders are taken from the working directory.
    void setBundlePath(const std::string& path);
    void setDocumentsPath(const std::string& path);
    void setCachesPath(const std::string& path);
    void setShortVersionString(const std::string& version);

    /// Runs after the engine wrote a file under Documents or Caches (a
    /// property list, the user defaults). A browser keeps those folders in
    /// the page's storage and stores them then; on a desktop the file
    /// system keeps them, and there is no listener. Set at launch.
    void setWriteListener(std::function<void()> listener);
    /// Tells the listener, if any, on the writing thread.
    void writableFilesChanged() const;

private:
    AppSandbox();

    mutable std::mutex m_mutex;
    std::string m_sBundlePath;
    std::string m_sDocumentsPath;
    std::string m_sCachesPath;
    std::string m_sShortVersion;
    std::function<void()> m_writeListener;
};

} // namespace kite
