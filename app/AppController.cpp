/*
 * Brings the game up on the platform and links it to push, payment, the store and the scripts. The
 * launch builds the window and GL view, passes the settings to shared services, registers the
 * script methods and runs the engine's application object; the kits and the landscape controller
 * follow. Scripts reach native code through lambdas registered on the Lua bridge, which call
 * static methods or go through the shared controller pointer. Push payloads travel the other way:
 * they become a dictionary and go to one listener id held in static state. The launch order
 * matters because the first script runs in the middle of it.
 */
#include "app/AppController.h"

#include "app/AppDelegate.h"
#include "app/RootViewController.h"
#include "app/RootViewControllerV.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/platform/ios/AccelerometerSimulation.h"
#include "kite/core/platform/ios/EAGLView.h"
#include "kite/core/platform/ios/KTApplication.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTBool.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTDouble.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/data/KTFileUtils.h"
#include "kite/external/extra/store/KTStoreIOS.h"
#include "kite/game_client/GSClient.h"
#include "kite/game_client/IPay.h"
#include "kite/game_client/PostStateViewController.h"
#include "kite/game_client/ScriptArguments.h"
#include "kite/game_client/ShareSDKUtils.h"
#include "kite/game_client/UMengStat.h"
#include "kite/game_client/Utils.h"
#include "kite/host/AudioQueue.h"
#include "kite/host/PaymentKit.h"
#include "kite/host/PaymentQueue.h"
#include "kite/host/PushKit.h"
#include "kite/host/Application.h"
#include "kite/host/Device.h"
#include "kite/host/NotificationCenter.h"
#include "kite/host/TextInputMode.h"
#include "kite/host/Window.h"
#include "kite/network/KTNetworkLimits.h"
#include "kite/network/KTPackageVerifier.h"
#include "kite/scripting/lua/KTLuaObjcBridge.h"

#include <rapidjson/document.h>

namespace kite {

namespace {

constexpr const char* kScriptClass = "AppController";
// Remote-notification types: badge, sound and alert.
constexpr unsigned kNotificationTypes = 7;
// The application's scheme at the payment platform and its distribution
// channel: identifiers, not secrets.
constexpr const char* kPaymentURLScheme = "cn.pn306.iTamber.alipay";
constexpr const char* kChannelId = "pn306";
// The analytics kit sends at start-up.
constexpr int kAnalyticsReportPolicy = 1;
// The payment queue's unfinished transactions, under the writable path.
constexpr const char* kStoreTransactionsFile = "KTStoreTransactions.txt";
// The launch option of a remote notification: its payload as JSON text.
constexpr const char* kLaunchRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";

// Not owned. It is set late in didFinishLaunching and cleared by the destructor, so script methods
// test it for null before each use.
AppController* s_pSharedController = nullptr;
// The Lua function id that receives push payloads; 0 means none. Both registerLuaListener: and
// registerXG: write it, so the later call decides who listens.
int s_nLuaListener = 0;
// The observer of the input-mode notification (any stable address).
const char s_dictationObserver = 0;

// The "no result" answer of a script method. Lambdas that return it get the return type
// std::optional<KTLuaValue> by deduction, where a bare std::nullopt would give std::nullopt_t.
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

// Converts a JSON value by recursion, with one engine object for each value and containers filled
// from their converted children. JSON null has no counterpart and gives a null pointer, which the
// container loops skip: {"a":1,"b":null} becomes a dictionary holding only "a", and [1,null,2]
// becomes an array of two.
KTObject* objectOfJSON(const rapidjson::Value& value)
{
    if (value.IsObject()) {
        KTDictionary* dict = KTDictionary::create();
        for (const auto& member : value.GetObject()) {
            if (KTObject* converted = objectOfJSON(member.value))
                dict->setObject(converted, member.name.GetString());
        }
        return dict;
    }
    if (value.IsArray()) {
        KTArray* array = KTArray::create();
        for (const auto& element : value.GetArray()) {
            if (KTObject* converted = objectOfJSON(element))
                array->addObject(converted);
        }
        return array;
    }
    if (value.IsString())
        return KTString::create(value.GetString());
    // IsInt must be tested before IsNumber, which is true for integers too. So 5 becomes a
    // KTInteger, while 2.5, and 3000000000, which does not fit an int, fall through to KTDouble.
    if (value.IsInt())
        return KTInteger::create(value.GetInt());
    if (value.IsNumber())
        return KTDouble::create(value.GetDouble());
    if (value.IsBool())
        return KTBool::create(value.GetBool());
    return nullptr;
}

// A push payload carried as JSON text; null when it is not a JSON object.
KTDictionary* dictionaryOfJSON(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    // The type test comes before the static_cast below: only a JSON object makes objectOfJSON
    // return a KTDictionary, so text such as "[1,2]" has to stop here.
    if (document.HasParseError() || !document.IsObject())
        return nullptr;
    return static_cast<KTDictionary*>(objectOfJSON(document));
}

} // namespace

// Only stores the settings. The window, views and controllers stay null until didFinishLaunching
// creates them, so the getters can return null before that.
AppController::AppController(AppSettings settings)
    : m_settings(std::move(settings))
{
}

AppController::~AppController()
{
    // Another controller may have launched since and taken the pointer; clearing it only when it
    // is this one keeps the newer one reachable.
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

// Returns false only when the GL view cannot be created. That exit comes before the shared pointer
// is set and before any script method is registered, so a failed launch leaves neither behind.
bool AppController::didFinishLaunching(Application& app, const UserInfo& launchOptions)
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

    // The controller gets its view before it becomes the window's root, so the window already has
    // the GL view to show when it is made visible. The view is passed as a raw pointer; m_pGLView
    // keeps ownership.
    m_pViewController = std::make_unique<RootViewController>();
    m_pViewController->setWantsFullScreenLayout(true);
    m_pViewController->setView(m_pGLView.get());
    m_pWindow->setRootViewController(m_pViewController.get());
    m_pWindow->makeKeyAndVisible();
    app.setStatusBarHidden(true);

    // Everything from here to registerScriptMethods has to be in place before run(), since the
    // first script may already open connections, download packages, use the store or call the
    // native methods.
    AccelerometerSimulation::configure(m_settings.accelerometer);
    GSClient::setDefaultServer(m_settings.gameServerHost, m_settings.gameServerToken);
    if (!m_settings.voiceInputFile.empty())
        AudioQueue::setInputFile(m_settings.voiceInputFile);
    setUpStore();
    KTPackageVerifier::sharedVerifier()->setPlainHTTPAllowed(m_settings.allowPlainHTTPPackages);
    KTPackageVerifier::sharedVerifier()->setPublicKey(m_settings.packagePublicKey);
    KTNetworkLimits::sharedLimits()->setMaxHTTPBodySize(m_settings.maxHTTPBodySize);
    KTNetworkLimits::sharedLimits()->setMaxWebSocketMessageSize(m_settings.maxWebSocketMessageSize);
    registerScriptMethods();
    // The first script runs inside this call. It can register its push listener here, which is
    // what lets a launch notification reach it further down.
    if (KTApplication* pApplication = KTApplication::sharedApplication())
        pApplication->run();

    app.setIdleTimerDisabled(true);
    m_nOrientation = kOrientationPortrait;
    // Set only after run(), so script calls that go through the pointer do not reach this
    // controller while the first script runs. Were it set earlier, a changeRootViewControllerH
    // call from that script would get to moveGLView with m_pViewControllerV still null.
    s_pSharedController = this;
    m_pViewControllerV = std::make_unique<RootViewControllerV>();
    m_pViewControllerV->setWantsFullScreenLayout(true);
    // The kits start after the first script, as on the device; the launch
    // checks none of their answers.
    ShareSDKUtils::init(m_settings.share);
    PaymentKit::sharedInstance().setURLScheme(kPaymentURLScheme);
    IPay::init(m_settings.payment);
    KTLog("----channelID:%s", kChannelId);
    UMengStat::start(m_settings.analyticsAppKey, kAnalyticsReportPolicy, kChannelId);
    PushKit& push = PushKit::sharedInstance();
    push.start(m_settings.pushAccessId, m_settings.pushAccessKey);
    push.setDebug(false);
    // A badge number of 0 removes the badge from the application's icon.
    app.setApplicationIconBadgeNumber(0);
    push.handleLaunching(launchOptions);
    // When a notification started the application, its payload comes as JSON text in the launch
    // options. It is parsed and sent like one that arrives during play, and dropped if it is not
    // an object or no listener was registered by the first script.
    const auto remote = launchOptions.find(kLaunchRemoteNotificationKey);
    if (remote != launchOptions.end()) {
        if (KTDictionary* payload = dictionaryOfJSON(remote->second))
            sendNotificationToLua(payload);
    }
    return true;
}

void AppController::setUpStore()
{
    PaymentQueue& queue = PaymentQueue::defaultQueue();
    for (const AppSettings::StoreProduct& product : m_settings.storeProducts)
        queue.addProduct(product.product, product.outcome);
    // The two parts are joined without a separator, so the writable path must end with a slash:
    // "/data/" gives "/data/KTStoreTransactions.txt".
    queue.setStoragePath(KTFileUtils::sharedFileUtils()->getWritablePath() + kStoreTransactionsFile);
    extra::KTStoreIOS::setReceiptVerifyEndpoints(m_settings.storeProductionUrl, m_settings.storeSandboxUrl);
}

// On the way to the background the platform calls this first and didEnterBackground after it, so
// the director gets pause() twice; on the way back it likewise gets resume() twice.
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
    // applicationWillTerminate is declared by AppDelegate and is not marked as an override, hence
    // the cast. A null application, or one of another class, gives null here and the call is
    // skipped.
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
    // The payment platform's application returns through its own scheme.
    if (PaymentKit::sharedInstance().handleOpenURL(url))
        return true;
    // Any application can open a URL: only the scheme this one registers is taken.
    if (m_settings.urlScheme.empty() || schemeOf(url) != m_settings.urlScheme) {
        KTLog("AppController: refused a URL that is not of the registered scheme");
        return false;
    }
    return true;
}

unsigned AppController::supportedInterfaceOrientationsForWindow(Application& /*app*/, Window* /*pWindow*/)
{
    return PaymentKit::sharedInstance().supportedInterfaceOrientations();
}

// The channel and game server are set before registerDevice, so they are already known to the kit
// when the token is registered. The callback holds no reference to this controller and may run
// after it is gone.
void AppController::didRegisterForRemoteNotifications(Application& /*app*/, const std::string& deviceToken)
{
    PushKit& push = PushKit::sharedInstance();
    push.setChannel("appstore");
    push.setGameServer("1");
    push.registerDevice(deviceToken, [] { KTLog("push: the device is registered"); });
    KTLog("deviceTokenStr is registered (not shown)");
}

void AppController::didReceiveRemoteNotification(Application& /*app*/, const UserInfo& userInfo)
{
    KTLog("didReceiveRemoteNotification-----%s", "-");
    PushKit::sharedInstance().handleReceiveNotification(userInfo);
    // Each top-level value is wrapped as a string, since the platform delivers text here: a count
    // of 5 reaches the listener as "5". The launch payload differs, as its JSON numbers and
    // booleans keep their types.
    KTDictionary* payload = KTDictionary::create();
    for (const auto& [key, value] : userInfo)
        payload->setObject(KTString::create(value), key);
    sendNotificationToLua(payload);
}

void AppController::didReceiveLocalNotification(Application& /*app*/, const UserInfo& /*userInfo*/)
{
    KTLog("didReceiveLocalNotification-----%s", "-");
    PushKit& push = PushKit::sharedInstance();
    // Both calls must name the same key and value pair, since that pair picks the notification to
    // delete. The user info that came with the notification is not read.
    push.localNotificationAtFrontEnd("clockID", "myid");
    push.deleteLocalNotification("clockID", "myid");
}

void AppController::sendNotificationToLua(KTDictionary* userInfo)
{
    KTScriptEngineProtocol* engine = KTScriptEngineManager::sharedManager()->getScriptEngine();
    // All three are needed: a listener id, an engine to run it and a payload. A payload that
    // arrives before a listener is registered is not queued for later.
    if (s_nLuaListener == 0 || engine == nullptr || userInfo == nullptr)
        return;
    // A named local, so that it lives until the bridge call below has returned; a temporary would
    // be destroyed before the call starts.
    const KTScriptCallKind kind("a push notification handler");
    engine->executeBridgeFunction(s_nLuaListener, {{"cmd", KTLuaValue::stringValue("xgpush")},
                                                   {"obj", KTLuaValue::dictValue(Utils::convertToLuaDict(userInfo))}});
}

// The listener is stored at once, but the notification types are requested only from the callback
// of registerAgain. The callback captures nothing and uses shared objects and static methods, so
// it does not depend on a controller being alive.
void AppController::registerXG(const std::string& account, int listener)
{
    s_nLuaListener = listener;
    PushKit& push = PushKit::sharedInstance();
    push.setAccount(account);
    push.registerAgain([] {
        KTLog("xg register sus");
        if (PushKit::sharedInstance().isUnregistered())
            return;
        // System 7.1 takes the plain registration; 8.0 and later go through registerPushForIOS8,
        // which sets the action category first and then asks for the same types.
        if (Device::currentDevice().isSystemVersionBelow(8.0))
            Application::sharedApplication().registerForRemoteNotificationTypes(kNotificationTypes);
        else
            registerPushForIOS8();
    });
}

void AppController::registerPushForIOS8()
{
    Application& app = Application::sharedApplication();
    app.setUserNotificationCategories({"INVITE_CATEGORY"});
    app.registerForRemoteNotificationTypes(kNotificationTypes);
}

void AppController::handleActionWithIdentifier(const std::string& identifier, const std::function<void()>& completion)
{
    if (identifier == "ACCEPT_IDENTIFIER")
        KTLog("ACCEPT_IDENTIFIER is clicked");
    // Calling an empty std::function would throw, so a missing completion is skipped. The
    // identifier affects only the log: an unknown one still completes.
    if (completion)
        completion();
}

// Hands the GL view from one controller to the other. The pointer is read first because pFrom
// forgets it on the next line, and pFrom lets go before pTo takes it, so the two never hold the
// view together. The window changes root last, when pTo has its view.
void AppController::moveGLView(ViewController* pFrom, ViewController* pTo)
{
    View* pView = pFrom->getView();
    pFrom->setView(nullptr);
    pTo->setView(pView);
    m_pWindow->setRootViewController(pTo);
}

void AppController::changeRootViewControllerH()
{
    // A second call finds the orientation already landscape and does nothing; without this test it
    // would move the null view of the emptied portrait controller. The window test covers a call
    // before the launch.
    if (m_nOrientation != kOrientationPortrait || m_pWindow == nullptr)
        return;
    m_nOrientation = kOrientationLandscape;
    moveGLView(m_pViewController.get(), m_pViewControllerV.get());
}

void AppController::changeRootViewControllerV()
{
    // The mirror of changeRootViewControllerH: it acts only after a switch to landscape, so a call
    // right after the launch has no effect.
    if (m_nOrientation != kOrientationLandscape || m_pWindow == nullptr)
        return;
    m_nOrientation = kOrientationPortrait;
    moveGLView(m_pViewControllerV.get(), m_pViewController.get());
}

void AppController::openPostStateView()
{
    ViewController* pRoot = m_pWindow != nullptr ? m_pWindow->getRootViewController() : nullptr;
    if (pRoot == nullptr || pRoot->getPresentedViewController() != nullptr) {
        KTLog("AppController: the post screen cannot be presented now");
        return;
    }
    // The assignment destroys the previous post screen, which is why the test above first makes
    // sure that the root is not presenting anything.
    m_pPostStateView = std::make_unique<PostStateViewController>();
    m_pPostStateView->setProvidesPresentationContextTransitionStyle(true);
    m_pPostStateView->setDefinesPresentationContext(true);
    m_pPostStateView->setModalPresentationStyle(kModalPresentationOverCurrentContext);
    // The root receives a raw pointer. m_pPostStateView remains the owner and must keep the screen
    // alive for as long as it is shown.
    pRoot->presentViewController(m_pPostStateView.get(), true, nullptr);
}

int AppController::getLuaListener()
{
    return s_nLuaListener;
}

// Changes no input mode itself; it only arranges for inputModeDidChange to run whenever the mode
// changes. The observer's address serves as its identity, so removal and addition must use the
// same one.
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
    // Other input modes are ignored. For dictation the director is halted before the scripts are
    // told, and nothing here starts it again when the mode changes back.
    if (TextInputMode::currentInputModeIdentifier() != "dictation")
        return;
    KTLog("%s", "dictation------------------");
    KTDirector* pDirector = KTDirector::sharedDirector();
    pDirector->stopAnimation();
    pDirector->pause();
    KTString* pEmpty = KTString::create("");
    Utils::sendToLua("ios_show_cancel_dictation", pEmpty, pEmpty);
}

// Binds each selector to a lambda under the class name scripts use. As in Objective-C, a selector
// ending in a colon takes an argument; the others ignore what they are given. The lambdas capture
// nothing, so they stay valid after the controller that registered them is gone.
void AppController::registerScriptMethods()
{
    auto reg = [](const char* selector, KTLuaObjcBridge::StaticMethod method) {
        KTLuaObjcBridge::registerStaticMethod(kScriptClass, selector, std::move(method));
    };
    reg("isAppExist:", [](const KTLuaValueArray& args) -> std::optional<KTLuaValue> {
        // The tests run left to right, so a missing or non-string argument answers false before
        // asString is reached.
        const bool exists = !args.empty() && args.front().getType() == KTLuaValueTypeString
                            && Application::sharedApplication().canOpenURL(args.front().asString());
        return KTLuaValue::booleanValue(exists);
    });
    reg("registerLuaListener:", [](const KTLuaValueArray& args) {
        // A call without an argument stores 0, which removes the listener. Utils gets the same id,
        // so general script messages and push payloads go to one handler.
        s_nLuaListener = args.empty() ? 0 : args.front().asInt();
        Utils::setLuaHandler(s_nLuaListener);
        KTLog("registerLuaListener");
        return nothing();
    });
    reg("blockDictation", [](const KTLuaValueArray&) {
        blockDictation();
        return nothing();
    });
    // This and the next two methods answer with constants, whatever the device or the settings
    // say.
    reg("isDidodOutVersion", [](const KTLuaValueArray&) { return std::optional(KTLuaValue::booleanValue(true)); });
    reg("getUnionId", [](const KTLuaValueArray&) { return std::optional(KTLuaValue::intValue(-100)); });
    reg("getUnionName", [](const KTLuaValueArray&) { return std::optional(KTLuaValue::stringValue("iosDidod")); });
    reg("registerPush", [](const KTLuaValueArray&) {
        Application::sharedApplication().registerForRemoteNotificationTypes(kNotificationTypes);
        return nothing();
    });
    reg("registerXG:", [](const KTLuaValueArray& args) {
        // The conditional yields a temporary dictionary in either case, and binding it to a const
        // reference keeps it alive to the end of the lambda. Without an argument the dictionary is
        // empty and the account becomes "".
        const KTLuaValueDict& params = args.empty() ? KTLuaValueDict() : args.front().asDict();
        registerXG(ScriptArguments::textOf(params, "uuid").value_or(""),
                   static_cast<int>(ScriptArguments::integerOf(params, "listener")));
        return nothing();
    });
    reg("setXGPushTag:", [](const KTLuaValueArray& args) {
        if (!args.empty())
            PushKit::sharedInstance().setTag(args.front().asString());
        return nothing();
    });
    reg("delXGPushTag:", [](const KTLuaValueArray& args) {
        if (!args.empty())
            PushKit::sharedInstance().delTag(args.front().asString());
        return nothing();
    });
    reg("registerPushForIOS8", [](const KTLuaValueArray&) {
        registerPushForIOS8();
        return nothing();
    });
    reg("openPostStateView", [](const KTLuaValueArray&) {
        // Without a launched controller the request is dropped silently, as in the two root
        // controller switches below.
        if (s_pSharedController != nullptr)
            s_pSharedController->openPostStateView();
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
