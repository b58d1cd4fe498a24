#pragma once
// Stands in for UIApplication: the process's application object. It raises
// the delegate's life-cycle calls (launch, active / inactive, background /
// foreground, memory warning, open URL, notifications, termination) when the
// platform view or a test asks, keeps the application-wide settings the
// engine writes (idle timer, status bar, badge), and runs the main run loop.
// Main thread only.

#include "kite/host/ApplicationDelegate.h"

#include <set>
#include <string>

namespace kite {

class Window;

class Application
{
public:
    enum State
    {
        kStateNotRunning,
        kStateActive,
        kStateInactive,
        kStateBackground,
    };

    static Application& sharedApplication();

    /// UIApplicationMain: launches with the delegate (not owned), becomes
    /// active, runs the main run loop until terminate(), then tells the
    /// delegate it terminates. 0; 1 when the launch was refused.
    int main(ApplicationDelegate* pDelegate, const UserInfo& launchOptions = {});
    /// main() in two halves, for a host whose main run loop turns on its
    /// own (a browser's): launches and becomes active (false when the
    /// launch was refused), and, once the loop stopped, tells the delegate
    /// the application terminates.
    bool start(ApplicationDelegate* pDelegate, const UserInfo& launchOptions = {});
    void end();

    // The events, as the platform raises them. Each one that does not fit
    // the current state (say, a background entry while not running) is ignored.
    /// Sets the delegate and raises the launch; false when it refuses.
    bool launch(ApplicationDelegate* pDelegate, const UserInfo& launchOptions = {});
    void becomeActive();
    void resignActive();
    /// Resigns active first when active.
    void enterBackground();
    /// Back to inactive; becomeActive follows on the platform.
    void enterForeground();
    void receiveMemoryWarning();
    /// The delegate's answer; false when the application is not running.
    bool openURL(const std::string& url, const std::string& sourceApplication = "");
    void registerDeviceToken(const std::string& deviceToken);
    void receiveRemoteNotification(const UserInfo& userInfo);
    void receiveLocalNotification(const UserInfo& userInfo);
    /// The delegate's answer; all orientations without a delegate.
    unsigned supportedInterfaceOrientationsForWindow(Window* pWindow);
    /// Stops the main run loop; main() then ends the application.
    void terminate();
    /// Back to not running without a delegate (tests).
    void reset();

    State getState() const { return m_eState; }
    ApplicationDelegate* getDelegate() const { return m_pDelegate; }

    /// Whether some installed application handles the URL's scheme.
    bool canOpenURL(const std::string& url) const;
    /// Hands a URL to the system (openURL:). A text that is no URL (no
    /// scheme, or spaces or control characters in it) opens nothing: false.
    /// Otherwise it is kept as the last URL opened; true when an installed
    /// application takes its scheme.
    bool openURLOutside(const std::string& url);
    /// The last URL handed to the system; empty when none was.
    const std::string& getLastURLOpenedOutside() const { return m_sLastOpenedURL; }
    /// The schemes that count as installed (tests and settings).
    void setOpenableSchemes(std::set<std::string> schemes) { m_openableSchemes = std::move(schemes); }

    // Settings the application makes.
    void setIdleTimerDisabled(bool b) { m_bIdleTimerDisabled = b; }
    bool isIdleTimerDisabled() const { return m_bIdleTimerDisabled; }
    void setStatusBarHidden(bool b) { m_bStatusBarHidden = b; }
    bool isStatusBarHidden() const { return m_bStatusBarHidden; }
    /// An InterfaceOrientation; portrait at start.
    void setStatusBarOrientation(int orientation) { m_nStatusBarOrientation = orientation; }
    int getStatusBarOrientation() const { return m_nStatusBarOrientation; }
    void setApplicationIconBadgeNumber(int n) { m_nBadgeNumber = n; }
    int getApplicationIconBadgeNumber() const { return m_nBadgeNumber; }
    /// Remote-notification types asked for (badge 1, sound 2, alert 4).
    void registerForRemoteNotificationTypes(unsigned types) { m_uRemoteNotificationTypes = types; }
    unsigned getRemoteNotificationTypes() const { return m_uRemoteNotificationTypes; }
    /// The identifiers of the notification action categories registered.
    void setUserNotificationCategories(std::set<std::string> categories) { m_notificationCategories = std::move(categories); }
    const std::set<std::string>& getUserNotificationCategories() const { return m_notificationCategories; }
    Window* getKeyWindow() const { return m_pKeyWindow; }
    void setKeyWindow(Window* pWindow) { m_pKeyWindow = pWindow; }

private:
    Application() = default;
    bool isRunning() const { return m_eState != kStateNotRunning && m_pDelegate != nullptr; }

    ApplicationDelegate* m_pDelegate = nullptr;
    State m_eState = kStateNotRunning;
    std::set<std::string> m_openableSchemes;
    std::string m_sLastOpenedURL;
    bool m_bIdleTimerDisabled = false;
    bool m_bStatusBarHidden = false;
    int m_nStatusBarOrientation = 1;
    int m_nBadgeNumber = 0;
    unsigned m_uRemoteNotificationTypes = 0;
    std::set<std::string> m_notificationCategories;
    Window* m_pKeyWindow = nullptr;
};

} // namespace kite
