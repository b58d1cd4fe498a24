#include "app/AppController.h"

#include "app/AppDelegate.h"
#include "app/RootViewController.h"
#include "app/RootViewControllerV.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/platform/ios/AccelerometerSimulation.h"
#include "kite/core/platform/ios/EAGLView.h"
#include "kite/core/platform/ios/KTApplication.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/objects/KTString.h"
#include "kite/game_client/GSClient.h"
#include "kite/game_client/Utils.h"
#include "kite/host/Application.h"
#include "kite/host/Device.h"
#include "kite/host/NotificationCenter.h"
#include "kite/host/TextInputMode.h"
#include "kite/host/Window.h"
#include "kite/network/KTPackageVerifier.h"
#include "kite/scripting/lua/KTLuaObjcBridge.h"

namespace kite {

namespace {

constexpr const char* kScriptClass = "AppController";
// Remote-notification types: badge, sound and alert.
constexpr unsigned kNotificationTypes = 7;

AppController* s_pSharedController = nullptr;
int s_nLuaListener = 0;
// The observer of the input-mode notification (any stable address).
const char s_dictationObserver = 0;

std::optional<KTLuaValue> nothing()
{
    return std::nullopt;
}

// The scheme of a URL ("game" of "game://pay?x"), empty when it has none.
std::string schemeOf(const std::string& url)
{
    const size_t colon = url.find(':');
    return colon == std::string::npos ? "" : url.substr(0, colon);
}

} // namespace

AppController::AppController(AppSettings settings)
    : m_settings(std::move(settings))
{
}

AppController::~AppController()
{
    if (s_pSharedController == this)
        s_pSharedController = nullptr;
    // The window lets go of the views before they go.
    if (m_pWindow != nullptr)
        m_pWindow->setRootViewController(nullptr);
}

AppController* AppController::sharedController()
{
    return s_pSharedController;
}

bool AppController::didFinishLaunching(Application& app, const UserInfo& /*launchOptions*/)
{
    const Device& device = Device::currentDevice();
    const Rect bounds{0, 0, device.getScreenWidth(), device.getScreenHeight()};
    m_pWindow = std::make_unique<Window>(bounds);

    m_pGLView = EAGLView::viewWithFrame(m_pWindow->getBounds(), "EAGLColorFormatRGBA8",
                                        GL_DEPTH24_STENCIL8_OES, false, false, 0);
    if (m_pGLView == nullptr) {
        KTLog("AppController: no GL view; the application cannot start");
        return false;
    }
    m_pGLView->setContentScaleFactor(device.getScreenScale());

    m_pViewController = std::make_unique<RootViewController>();
    m_pViewController->setWantsFullScreenLayout(true);
    m_pViewController->setView(m_pGLView.get());
    m_pWindow->setRootViewController(m_pViewController.get());
    m_pWindow->makeKeyAndVisible();
    app.setStatusBarHidden(true);

    AccelerometerSimulation::configure(m_settings.accelerometer);
    GSClient::setDefaultServer(m_settings.gameServerHost, m_settings.gameServerToken);
    KTPackageVerifier::sharedVerifier()->setPlainHTTPAllowed(m_settings.allowPlainHTTPPackages);
    KTPackageVerifier::sharedVerifier()->setPublicKey(m_settings.packagePublicKey);
    registerScriptMethods();
    if (KTApplication* pApplication = KTApplication::sharedApplication())
        pApplication->run();

    app.setIdleTimerDisabled(true);
    m_nOrientation = kOrientationPortrait;
    s_pSharedController = this;
    m_pViewControllerV = std::make_unique<RootViewControllerV>();
    m_pViewControllerV->setWantsFullScreenLayout(true);
    app.setApplicationIconBadgeNumber(0);
    return true;
}

void AppController::willResignActive(Application& /*app*/)
{
    KTDirector::sharedDirector()->pause();
}

void AppController::didBecomeActive(Application& /*app*/)
{
    KTDirector::sharedDirector()->resume();
}

void AppController::didEnterBackground(Application& /*app*/)
{
    if (KTApplication* pApplication = KTApplication::sharedApplication())
        pApplication->applicationDidEnterBackground();
}

void AppController::willEnterForeground(Application& /*app*/)
{
    if (KTApplication* pApplication = KTApplication::sharedApplication())
        pApplication->applicationWillEnterForeground();
}

void AppController::willTerminate(Application& /*app*/)
{
    if (auto* pDelegate = dynamic_cast<AppDelegate*>(KTApplication::sharedApplication()))
        pDelegate->applicationWillTerminate();
}

void AppController::didReceiveMemoryWarning(Application& /*app*/)
{
    KTLog("applicationDidReceiveMemoryWarning-------!!!!!!!!");
}

bool AppController::openURL(Application& /*app*/, const std::string& url,
                            const std::string& /*sourceApplication*/)
{
    // Any application can open a URL: only the scheme this one registers is taken.
    if (m_settings.urlScheme.empty() || schemeOf(url) != m_settings.urlScheme) {
        KTLog("AppController: refused a URL that is not of the registered scheme");
        return false;
    }
    return true;
}

void AppController::didReceiveRemoteNotification(Application& /*app*/, const UserInfo& /*userInfo*/)
{
    KTLog("didReceiveRemoteNotification-----%s", "-");
}

void AppController::didReceiveLocalNotification(Application& /*app*/, const UserInfo& /*userInfo*/)
{
    KTLog("didReceiveLocalNotification-----%s", "-");
}

void AppController::moveGLView(ViewController* pFrom, ViewController* pTo)
{
    View* pView = pFrom->getView();
    pFrom->setView(nullptr);
    pTo->setView(pView);
    m_pWindow->setRootViewController(pTo);
}

void AppController::changeRootViewControllerH()
{
    if (m_nOrientation != kOrientationPortrait || m_pWindow == nullptr)
        return;
    m_nOrientation = kOrientationLandscape;
    moveGLView(m_pViewController.get(), m_pViewControllerV.get());
}

void AppController::changeRootViewControllerV()
{
    if (m_nOrientation != kOrientationLandscape || m_pWindow == nullptr)
        return;
    m_nOrientation = kOrientationPortrait;
    moveGLView(m_pViewControllerV.get(), m_pViewController.get());
}

int AppController::getLuaListener()
{
    return s_nLuaListener;
}

void AppController::blockDictation()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Observed once however often the scripts ask.
    center.removeObserver(&s_dictationObserver);
    center.addObserver(&s_dictationObserver, TextInputMode::kCurrentInputModeDidChangeNotification,
                       [] { inputModeDidChange(); });
}

void AppController::inputModeDidChange()
{
    if (TextInputMode::currentInputModeIdentifier() != "dictation")
        return;
    KTLog("%s", "dictation------------------");
    KTDirector* pDirector = KTDirector::sharedDirector();
    pDirector->stopAnimation();
    pDirector->pause();
    KTString* pEmpty = KTString::create("");
    Utils::sendToLua("ios_show_cancel_dictation", pEmpty, pEmpty);
}

void AppController::registerScriptMethods()
{
    auto reg = [](const char* selector, KTLuaObjcBridge::StaticMethod method) {
        KTLuaObjcBridge::registerStaticMethod(kScriptClass, selector, std::move(method));
    };
    reg("isAppExist:", [](const KTLuaValueArray& args) -> std::optional<KTLuaValue> {
        const bool exists = !args.empty() && args.front().getType() == KTLuaValueTypeString
                            && Application::sharedApplication().canOpenURL(args.front().asString());
        return KTLuaValue::booleanValue(exists);
    });
    reg("registerLuaListener:", [](const KTLuaValueArray& args) {
        s_nLuaListener = args.empty() ? 0 : args.front().asInt();
        Utils::setLuaHandler(s_nLuaListener);
        KTLog("registerLuaListener");
        return nothing();
    });
    reg("blockDictation", [](const KTLuaValueArray&) {
        blockDictation();
        return nothing();
    });
    reg("isDidodOutVersion", [](const KTLuaValueArray&) { return std::optional(KTLuaValue::booleanValue(true)); });
    reg("getUnionId", [](const KTLuaValueArray&) { return std::optional(KTLuaValue::intValue(-100)); });
    reg("getUnionName", [](const KTLuaValueArray&) { return std::optional(KTLuaValue::stringValue("iosDidod")); });
    reg("registerPush", [](const KTLuaValueArray&) {
        Application::sharedApplication().registerForRemoteNotificationTypes(kNotificationTypes);
        return nothing();
    });
    reg("changeRootViewControllerH", [](const KTLuaValueArray&) {
        if (s_pSharedController != nullptr)
            s_pSharedController->changeRootViewControllerH();
        return nothing();
    });
    reg("changeRootViewControllerV", [](const KTLuaValueArray&) {
        if (s_pSharedController != nullptr)
            s_pSharedController->changeRootViewControllerV();
        return nothing();
    });
}

} // namespace kite
