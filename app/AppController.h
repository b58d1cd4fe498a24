#pragma once
// The application delegate the platform drives: the launch creates the
// window and the GL view, runs the engine's application object (which runs
// the first script) and then sets up the rest of the application; the
// life-cycle calls go to the director and the application object. It also
// answers the class methods that scripts reach through the native bridge
// under the class name "AppController". Main thread only.

#include "app/AppSettings.h"
#include "kite/host/ApplicationDelegate.h"

#include <functional>
#include <memory>
#include <string>

namespace kite {

class EAGLView;
class KTDictionary;
class PostStateViewController;
class RootViewController;
class RootViewControllerV;
class Window;

class AppController : public ApplicationDelegate
{
public:
    /// 0: the portrait root shows the GL view; 1: the landscape root.
    enum Orientation
    {
        kOrientationPortrait = 0,
        kOrientationLandscape = 1,
    };

    explicit AppController(AppSettings settings);
    ~AppController() override;

    /// The controller that launched last, or null.
    static AppController* sharedController();

    bool didFinishLaunching(Application& app, const UserInfo& launchOptions) override;
    /// Director paused.
    void willResignActive(Application& app) override;
    /// Director resumed.
    void didBecomeActive(Application& app) override;
    void didEnterBackground(Application& app) override;
    void willEnterForeground(Application& app) override;
    void didReceiveMemoryWarning(Application& app) override;
    /// The engine's application object ends its services.
    void willTerminate(Application& app) override;
    /// Only URLs of the registered scheme are taken.
    bool openURL(Application& app, const std::string& url, const std::string& sourceApplication) override;
    /// The payment kit's answer: its screens must be able to turn.
    unsigned supportedInterfaceOrientationsForWindow(Application& app, Window* pWindow) override;
    /// The push kit registers the token; the token is never logged.
    void didRegisterForRemoteNotifications(Application& app, const std::string& deviceToken) override;
    /// The push kit sees it; the scripts' listener gets {cmd = "xgpush", obj = ...}.
    void didReceiveRemoteNotification(Application& app, const UserInfo& userInfo) override;
    void didReceiveLocalNotification(Application& app, const UserInfo& userInfo) override;

    /// Moves the GL view to the landscape root (once).
    void changeRootViewControllerH();
    /// Moves it back to the portrait root (once).
    void changeRootViewControllerV();
    int getOrientation() const { return m_nOrientation; }
    /// Presents the post screen over the current context from the root
    /// controller; nothing when the root already presents a screen.
    void openPostStateView();
    /// The post screen presented last; null before one.
    PostStateViewController* getPostStateView() const { return m_pPostStateView.get(); }

    /// The bridge id of the scripts' listener for push reports; 0 until set.
    static int getLuaListener();
    /// Hands a push payload to the listener as {cmd = "xgpush", obj = the
    /// payload without its arrays}; dropped without a listener.
    static void sendNotificationToLua(KTDictionary* userInfo);
    /// Registers the push account and the listener, then the notification
    /// types (the categories too from system version 8).
    static void registerXG(const std::string& account, int listener);
    /// The accept action (category "INVITE_CATEGORY") for notifications.
    static void registerPushForIOS8();
    /// A notification action the user chose; the completion always runs.
    static void handleActionWithIdentifier(const std::string& identifier, const std::function<void()>& completion);
    /// Observes the keyboard's input-mode changes (inputModeDidChange).
    static void blockDictation();
    /// The dictation mode stops the animation, pauses the director and
    /// reports "ios_show_cancel_dictation" to the scripts.
    static void inputModeDidChange();

    Window* getWindow() const { return m_pWindow.get(); }
    EAGLView* getGLView() const { return m_pGLView.get(); }
    RootViewController* getViewController() const { return m_pViewController.get(); }
    RootViewControllerV* getViewControllerV() const { return m_pViewControllerV.get(); }

private:
    /// The class methods scripts call through the native bridge.
    static void registerScriptMethods();
    /// The store's catalogue, its transactions file and verification service.
    void setUpStore();
    void moveGLView(class ViewController* pFrom, class ViewController* pTo);

    AppSettings m_settings;
    std::unique_ptr<Window> m_pWindow;
    /// The GL view moves between the two controllers and is never recreated.
    std::unique_ptr<EAGLView> m_pGLView;
    std::unique_ptr<RootViewController> m_pViewController;
    std::unique_ptr<RootViewControllerV> m_pViewControllerV;
    /// Kept until the next one replaces it.
    std::unique_ptr<PostStateViewController> m_pPostStateView;
    int m_nOrientation = kOrientationPortrait;
};

} // namespace kite
