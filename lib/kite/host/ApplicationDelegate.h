#pragma once
// Stands in for UIApplicationDelegate: the calls Application raises, each on
// the main thread. Every call but the launch has a default that does nothing.

#include <map>
#include <string>

namespace kite {

class Application;
class Window;

/// A notification's user info or the launch options: text keys to text values.
using UserInfo = std::map<std::string, std::string>;

class ApplicationDelegate
{
public:
    /// Portrait, upside down and both landscapes.
    static constexpr unsigned kAllOrientations = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4);

    virtual ~ApplicationDelegate() = default;

    virtual bool didFinishLaunching(Application& app, const UserInfo& launchOptions) = 0;
    virtual void willResignActive(Application&) {}
    virtual void didBecomeActive(Application&) {}
    virtual void didEnterBackground(Application&) {}
    virtual void willEnterForeground(Application&) {}
    virtual void willTerminate(Application&) {}
    virtual void didReceiveMemoryWarning(Application&) {}
    /// Whether the application took the URL.
    virtual bool openURL(Application&, const std::string& /*url*/, const std::string& /*sourceApplication*/)
    {
        return false;
    }
    /// The orientations the application allows in the window (a mask of
    /// 1 << orientation); the root controller's own are narrowed by it.
    /// All four unless answered.
    virtual unsigned supportedInterfaceOrientationsForWindow(Application&, Window*) { return kAllOrientations; }
    virtual void didRegisterForRemoteNotifications(Application&, const std::string& /*deviceToken*/) {}
    virtual void didReceiveRemoteNotification(Application&, const UserInfo&) {}
    virtual void didReceiveLocalNotification(Application&, const UserInfo&) {}
};

} // namespace kite
