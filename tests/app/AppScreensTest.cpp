// The screens scripts open over the game through the native bridge: web
// pages (framed dialog, full screen, under a toolbar), the avatar picker
// with its cropper and the post screen, on a launched application with a
// phone-sized screen; and the payment kit's say in the screen's orientation.

#include "AppTestSupport.h"

#include "kite/core/director/KTDirector.h"
#include "kite/game_client/PNChooseHeadImage.h"
#include "kite/game_client/PostStateViewController.h"
#include "kite/game_client/UIWebViewBridge.h"
#include "kite/game_client/UIWebViewBridgeOld.h"
#include "kite/game_client/Utils.h"
#include "kite/game_client/WebViewDlg.h"
#include "kite/host/ActionSheet.h"
#include "kite/host/ActivityIndicatorView.h"
#include "kite/host/AlertView.h"
#include "kite/host/Application.h"
#include "kite/host/Button.h"
#include "kite/host/Device.h"
#include "kite/host/ImageCropper.h"
#include "kite/host/ImagePickerController.h"
#include "kite/host/Label.h"
#include "kite/host/MultiPhotoPicker.h"
#include "kite/host/OperationQueue.h"
#include "kite/host/PaymentKit.h"
#include "kite/host/Toolbar.h"
#include "kite/host/WebView.h"
#include "kite/host/Window.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "support/ImageWriters.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kite;
using namespace kite::test;

namespace {

// Fixture that launches a new application for each test and adds shortcuts into Lua and the
// window. The screens under test keep their state in process-wide shared objects, so whatever a
// test changes there has to be undone in TearDown(), or it reaches the next test.
class AppScreensTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Set before launch(), because the frames expected in the tests are worked out for a 320 x
        // 568 screen.
        Device::currentDevice().setScreenSize(320, 568);
        // The script has to be on disk before launch(). It leaves two globals for the tests:
        // `call` shortens the bridge call, and the registered listener appends each table it
        // receives to `reports`, so #reports counts the messages that reached the scripts.
        writeGameFile("scripts/main.lua", R"(
            reports = {}
            call = KTLuaObjcBridge.callStaticMethod
            call("AppController", "registerLuaListener", {function(t) reports[#reports + 1] = t end})
        )");
        ASSERT_TRUE(launch());
    }

    void TearDown() override
    {
        // The shared screens go first, while the launched application and its window still exist;
        // AppTest::TearDown() takes those away.
        UIWebViewBridgeOld::purgeSharedInstance();
        PNChooseHeadImage::purgeSharedInstance();
        PNChooseHeadImage::setMaxWidth(PNChooseHeadImage::kDefaultMaxWidth);
        ImagePickerController::resetDevice();
        PaymentKit::sharedInstance().setSupportedInterfaceOrientations((1 << 1) | (1 << 3) | (1 << 4));
        ActionSheet::dismiss();
        AlertView::dismiss();
        Utils::setLuaHandler(0);
        // Closed pages and dialogs are freed on the main queue.
        OperationQueue::drainMainQueue();
        AppTest::TearDown();
        // The device outlives the fixture, so the phone size would otherwise carry over to tests
        // that set none.
        Device::currentDevice().setScreenSize(960, 640);
    }

    void lua(const std::string& chunk) { KTLuaEngine::defaultEngine()->executeString(chunk.c_str()); }

    // Evaluates a Lua expression and gives its text. tostring() is needed because luaGlobal()
    // returns "" for nil and booleans. An expression that raises an error never reaches the
    // assignment, so `result` keeps the value of the previous call.
    std::string value(const std::string& expression)
    {
        lua("result = tostring(" + expression + ")");
        return luaGlobal("result");
    }

    // Both pointers are borrowed, and root() goes through the key window, so they need a
    // successful launch.
    Window* window() { return Application::sharedApplication().getKeyWindow(); }
    ViewController* root() { return window()->getRootViewController(); }

    /// The topmost view of the window of that class.
    template <class T>
    T* shown()
    {
        const auto& views = window()->getSubviews();
        // Later subviews lie above earlier ones, so walking backwards meets the topmost match
        // first. Direct children are searched, not their descendants. No match gives nullptr,
        // which the tests take as the sign that a screen has closed.
        for (auto it = views.rbegin(); it != views.rend(); ++it) {
            if (auto* view = dynamic_cast<T*>(*it))
                return view;
        }
        return nullptr;
    }
};

// Compares exactly, without a tolerance, which suits the whole-number frames used here. EXPECT
// rather than ASSERT lets one run show all four values that differ.
void expectFrame(const Rect& frame, float x, float y, float width, float height)
{
    EXPECT_EQ(x, frame.x);
    EXPECT_EQ(y, frame.y);
    EXPECT_EQ(width, frame.width);
    EXPECT_EQ(height, frame.height);
}

TEST_F(AppScreensTest, TheFramedDialogShowsThePageAndTitleCentredAndCloses)
{
    lua(R"(call("WebViewDlg", "showDlg", {url = "https://example.com/news", title = "公告"}))");
    WebViewDlg* dialog = shown<WebViewDlg>();
    ASSERT_NE(nullptr, dialog);
    // Centred on the 320 x 568 screen: 4 + 312 + 4 = 320 across and 71 + 426 + 71 = 568 down.
    expectFrame(dialog->getFrame(), 4, 71, 312, 426);
    EXPECT_EQ("https://example.com/news", dialog->getWebView()->getURL());
    EXPECT_EQ("公告", dialog->getTitleLabel()->getText());
    EXPECT_EQ(window(), dialog->getWebView()->getWindow());

    // The tap takes the dialog out of the window at once, but freeing it waits for the main queue,
    // so `dialog` must not be used after the drain.
    dialog->getCloseButton()->tap();
    EXPECT_EQ(nullptr, shown<WebViewDlg>());
    OperationQueue::drainMainQueue();
}

// A refused address does not stop the screen from opening: the dialog still appears, but its web
// view has no URL and no load under way. One page type is tried with a file: address, the other
// with a javascript: address.
TEST_F(AppScreensTest, PagesLoadOnlyWebAddressesFromScripts)
{
    lua(R"(call("WebViewDlg", "showDlg", {url = "file:///etc/passwd", title = "x"}))");
    WebViewDlg* dialog = shown<WebViewDlg>();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ("", dialog->getWebView()->getURL());
    EXPECT_FALSE(dialog->getWebView()->isLoading());

    // The ~ delimiter is needed because the chunk itself contains )" after alert(1, which would
    // end a plain R"( literal early.
    lua(R"~(call("UIWebViewBridgeOld", "openWebView", {listener = function() end, url = "javascript:alert(1)"}))~");
    EXPECT_EQ("", UIWebViewBridgeOld::sharedInstance()->getWebView()->getURL());
}

// Opening the page pauses the director and the return button resumes it, so the test first makes
// sure the game is running; otherwise the later paused check would prove nothing.
TEST_F(AppScreensTest, TheFullScreenPagePausesTheGameUntilItsReturnButton)
{
    KTDirector* director = KTDirector::sharedDirector();
    ASSERT_FALSE(director->isPaused());
    lua(R"(call("UIWebViewBridge", "openWebView", {url = "http://example.com/help"}))");
    UIWebViewBridge* page = shown<UIWebViewBridge>();
    ASSERT_NE(nullptr, page);
    expectFrame(page->getFrame(), 0, 0, 320, 568);
    EXPECT_EQ("http://example.com/help", page->getWebView()->getURL());
    EXPECT_TRUE(director->isPaused());

    lua(R"(call("UIWebViewBridge", "closeWebView", nil))");  // the page closes with its own button only
    EXPECT_EQ(page, shown<UIWebViewBridge>());
    EXPECT_TRUE(director->isPaused());

    page->getReturnButton()->tap();
    EXPECT_FALSE(director->isPaused());
    EXPECT_EQ(nullptr, shown<UIWebViewBridge>());
    page->getReturnButton()->tap();  // a second tap before it is freed resumes nothing twice
    // Frees the closed page, so `page` is not valid past this point.
    OperationQueue::drainMainQueue();
}

TEST_F(AppScreensTest, TheToolbarPageReportsItsTitleOnceLoaded)
{
    // The listener stores its argument count beside the table. select("#", ...) counts trailing
    // nils too, so an extra argument from the bridge would show as n = 2 even if it were nil.
    lua(R"(
        pages = {}
        call("UIWebViewBridgeOld", "openWebView", {listener = function(...) pages[#pages + 1] = {n = select("#", ...), t = ...} end,
                                                   url = "https://example.com/a", title = "活动", btnName = "关闭"})
    )");
    // The bridge object is kept across openings, but the second opening takes the first view out
    // of the window. `page` and `web` therefore stand for the first page, and later checks ask the
    // bridge again.
    UIWebViewBridgeOld* bridge = UIWebViewBridgeOld::sharedInstance();
    ASSERT_NE(nullptr, bridge);
    View* page = bridge->getView();
    WebView* web = bridge->getWebView();
    EXPECT_EQ(window(), page->getSuperview());
    expectFrame(page->getFrame(), 0, 0, 320, 568);
    // The page fills what the toolbar leaves: it starts at 44 and 44 + 524 = 568.
    expectFrame(web->getFrame(), 0, 44, 320, 524);
    expectFrame(bridge->getToolbar()->getFrame(), 0, 0, 320, 44);
    // Toolbar, then page, then the indicator on top, centred.
    ASSERT_EQ(3u, page->getSubviews().size());
    EXPECT_EQ(bridge->getToolbar(), page->getSubviews()[0]);
    EXPECT_EQ(web, page->getSubviews()[1]);
    // Centred on the whole screen, not on the web view below the toolbar: (320 - 32) / 2 = 144 and
    // (568 - 32) / 2 = 268.
    expectFrame(bridge->getActivityIndicator()->getFrame(), 144, 268, 32, 32);
    EXPECT_EQ("关闭", bridge->getBackButton()->getTitle());
    EXPECT_EQ("活动", bridge->getLabel()->getText());
    EXPECT_EQ(Toolbar::kBarStyleBlack, bridge->getToolbar()->getBarStyle());
    EXPECT_FALSE(bridge->getToolbar()->isTranslucent());
    EXPECT_TRUE(web->scalesPageToFit());
    // Touches are held back until the load has finished; the same flag is checked again after
    // finishLoad().
    EXPECT_FALSE(web->isUserInteractionEnabled());

    // The test plays the network's part and moves the web view through its states by hand. The
    // title given to finishLoad() is the one that reaches Lua as obj, not the title the page was
    // opened with.
    ASSERT_TRUE(web->startLoad());
    EXPECT_TRUE(bridge->getActivityIndicator()->isAnimating());
    ASSERT_TRUE(web->finishLoad("活动详情"));
    EXPECT_FALSE(bridge->getActivityIndicator()->isAnimating());
    EXPECT_TRUE(web->isUserInteractionEnabled());
    // Reads as one report, made with one argument, then the command and the loaded page's title.
    EXPECT_EQ("1 1 WebViewCallBack 活动详情", value("#pages .. ' ' .. pages[1].n .. ' ' .. pages[1].t.cmd .. ' ' .. pages[1].t.obj"));

    // A later page without btnName keeps the name; a page without a title reports "".
    lua(R"(call("UIWebViewBridgeOld", "openWebView", {listener = function(t) pages[#pages + 1] = {n = 1, t = t} end, url = "https://example.com/b"}))");
    EXPECT_EQ(nullptr, page->getSuperview());  // the first page left
    bridge->getWebView()->finishLoad("");
    EXPECT_EQ("关闭", bridge->getBackButton()->getTitle());
    EXPECT_EQ("2 ", value("#pages .. ' ' .. pages[2].t.obj"));

    bridge->getBackButton()->tap();
    EXPECT_EQ(nullptr, bridge->getView()->getSuperview());
    // With no delegate set, a late result from the web view has no way back to the closed bridge.
    EXPECT_EQ(nullptr, bridge->getWebView()->getDelegate());
}

TEST_F(AppScreensTest, AFailedLoadAlertsUnlessTheWebViewCancelledIt)
{
    lua(R"(call("UIWebViewBridgeOld", "openWebView", {listener = function(t) failed = t end, url = "https://example.com/"}))");
    WebView* web = UIWebViewBridgeOld::sharedInstance()->getWebView();
    // Alerts from earlier may already be counted, so the checks compare with this starting value
    // instead of fixed numbers.
    const int alerts = AlertView::shownCount();
    // The first load is still unfinished here, so this request cancels it and the alert count must
    // not move. The load that failLoad() ends below is this second one, with a code that does
    // raise the alert.
    web->loadRequest("https://example.com/next");  // a new link cancels the load under way (-999)
    EXPECT_EQ(alerts, AlertView::shownCount());
    ASSERT_TRUE(web->failLoad(-1009));
    EXPECT_EQ(alerts + 1, AlertView::shownCount());
    EXPECT_EQ("网络错误", AlertView::lastShown().title);
    EXPECT_EQ("未能成功加载页面. 请保持网络连接.", AlertView::lastShown().message);
    EXPECT_EQ("OK", AlertView::lastShown().cancelButtonTitle);
    // The page stays, spinning, and the scripts hear nothing.
    EXPECT_TRUE(UIWebViewBridgeOld::sharedInstance()->getActivityIndicator()->isAnimating());
    EXPECT_EQ(window(), UIWebViewBridgeOld::sharedInstance()->getView()->getSuperview());
    // `failed` is assigned nowhere but in the listener, so a Lua nil shows that the listener was
    // not called.
    EXPECT_EQ("nil", value("failed"));

    // Opening without a listener only closes.
    lua(R"(call("UIWebViewBridgeOld", "openWebView", {url = "https://example.com/"}))");
    EXPECT_EQ(nullptr, UIWebViewBridgeOld::sharedInstance()->getView()->getSuperview());
}

/// A picture of width x height: red on the left half, blue on the right.
Image twoColourImage(unsigned width, unsigned height)
{
    // The vector starts zeroed, so green needs no write in the loop. The size_t cast makes the
    // multiplication run in size_t rather than unsigned.
    Image image{width, height, std::vector<unsigned char>(size_t(width) * height * 4)};
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            // Four bytes per pixel, row by row: in a picture 800 wide, pixel x = 1, y = 2 starts
            // at byte (2 * 800 + 1) * 4 = 6404.
            unsigned char* p = &image.rgba[(size_t(y) * width + x) * 4];
            // The halves split at width / 2 rounded down, so an odd width gives the extra column
            // to blue: 5 gives 2 red and 3 blue.
            p[0] = x < width / 2 ? 255 : 0;
            p[2] = x < width / 2 ? 0 : 255;
            p[3] = 255;
        }
    }
    return image;
}

TEST_F(AppScreensTest, TheAvatarIsPickedCroppedScaledSavedAndReported)
{
    // The fraction is dropped: 120.7 becomes a limit of 120, which is also the size expected of
    // the saved file.
    lua(R"(call("PNChooseHeadImage", "showChooseHeadImage", {maxWidth = 120.7}))");
    ASSERT_TRUE(ActionSheet::isShowing());
    const ActionSheet::Sheet& sheet = ActionSheet::lastShown();
    EXPECT_EQ((std::vector<std::string>{"拍照", "从相册中选取", "取消"}), sheet.buttonTitles());
    // The sheet is anchored at the middle of the bottom edge: 320 / 2 = 160 across, 568 down.
    EXPECT_EQ(160, ActionSheet::lastX());
    EXPECT_EQ(568, ActionSheet::lastY());
    EXPECT_EQ(root()->getView(), ActionSheet::lastView());

    testing::internal::CaptureStdout();
    // Button numbers follow the titles checked above: 0 is the camera, 1 the photo library, 2
    // cancel.
    ASSERT_TRUE(ActionSheet::tapButton(1));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("Picker View Controller is presented"));
    auto* picker = dynamic_cast<ImagePickerController*>(root()->getPresentedViewController());
    ASSERT_NE(nullptr, picker);
    EXPECT_EQ(ImagePickerController::kSourcePhotoLibrary, picker->getSourceType());
    EXPECT_EQ(std::vector<std::string>{ImagePickerController::kMediaTypeImage}, picker->getMediaTypes());

    // Picking replaces the picker with the cropper as the root's presented controller, so the root
    // is asked again instead of using `picker`.
    ASSERT_TRUE(picker->pick(twoColourImage(800, 700)));
    auto* cropper = dynamic_cast<ImageCropper*>(root()->getPresentedViewController());
    ASSERT_NE(nullptr, cropper);
    expectFrame(cropper->getCropFrame(), 0, 100, 320, 320);
    EXPECT_EQ(3, cropper->getScaleLimit());
    EXPECT_EQ(800u, cropper->getImage().width);

    // The square is centred on the colour border: 80 + 640 / 2 = 400, half of 800. That puts the
    // border in the middle of the saved picture as well.
    ASSERT_TRUE(cropper->crop(Rect{80, 30, 640, 640}));
    EXPECT_EQ(nullptr, root()->getPresentedViewController());
    const std::string path = PNChooseHeadImage::croppedImagePath();
    // The path is compared inside Lua in single quotes, so double quotes in a path do not end the
    // literal. The comparison needs its own tostring() because Lua cannot concatenate a boolean.
    EXPECT_EQ("1 cropedPath true ", value("#reports .. ' ' .. reports[1].cmd .. ' ' .. tostring(reports[1].obj == '" + path
                                          + "') .. ' ' .. reports[1].obj2"));
    const Pixels saved = readPngFile(path);
    ASSERT_EQ(120, saved.width);
    ASSERT_EQ(120, saved.height);
    // The halves stay apart: the crop's middle is the picture's.
    EXPECT_GT(saved.at(10, 60)[0], 240);
    EXPECT_LT(saved.at(10, 60)[2], 15);
    // 640 pixels shrink to 120, so saved column 110 comes from about 80 + 110 * 640 / 120 = 667,
    // in the blue half, and column 10 from about 133, in the red. The loose limits leave room for
    // resampling.
    EXPECT_GT(saved.at(110, 60)[2], 240);
    EXPECT_EQ(255, saved.at(60, 10)[3]);

    // The maximum width stays for the next call; a small crop is only re-encoded.
    EXPECT_EQ(120, PNChooseHeadImage::getMaxWidth());
    // Called without parameters, so the limit of 120 from the first call still applies; the
    // 80-pixel crop is below it and keeps its size.
    lua(R"(call("PNChooseHeadImage", "showChooseHeadImage", nil))");
    ASSERT_TRUE(ActionSheet::tapButton(1));
    ASSERT_TRUE(dynamic_cast<ImagePickerController*>(root()->getPresentedViewController())->pick(twoColourImage(100, 100)));
    ASSERT_TRUE(dynamic_cast<ImageCropper*>(root()->getPresentedViewController())->crop(Rect{0, 0, 80, 80}));
    EXPECT_EQ(80, readPngFile(path).width);
    EXPECT_EQ("2", value("#reports"));
}

TEST_F(AppScreensTest, EveryCancelEndsTheAvatarFlowWithoutAReport)
{
    struct Case
    {
        const char* name;
        // How many screens are accepted before cancelling: 0 cancels the sheet itself, 1 the
        // picker, 2 the cropper.
        int screensToPass;  // action sheet, picker, cropper
    } cases[] = {{"action sheet", 0}, {"picker", 1}, {"cropper", 2}};
    // The three rounds share one application, so each has to end with nothing presented before the
    // next can start; the last check in the loop holds that.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PNChooseHeadImage::showChooseHeadImage();
        if (c.screensToPass == 0) {
            ASSERT_TRUE(ActionSheet::tapButton(2));
        } else {
            ASSERT_TRUE(ActionSheet::tapButton(1));
            auto* picker = dynamic_cast<ImagePickerController*>(root()->getPresentedViewController());
            ASSERT_NE(nullptr, picker);
            if (c.screensToPass == 1) {
                ASSERT_TRUE(picker->cancel());
            } else {
                ASSERT_TRUE(picker->pick(twoColourImage(64, 64)));
                ASSERT_TRUE(dynamic_cast<ImageCropper*>(root()->getPresentedViewController())->cancel());
            }
        }
        EXPECT_EQ(nullptr, root()->getPresentedViewController());
    }
    // Read once after all the rounds, so a stray message from any one of them would show.
    EXPECT_EQ("0", value("#reports"));
    EXPECT_FALSE(std::filesystem::exists(PNChooseHeadImage::croppedImagePath()));
}

TEST_F(AppScreensTest, TheCameraButtonNeedsACameraThatTakesPhotos)
{
    PNChooseHeadImage::showChooseHeadImage();
    ASSERT_TRUE(ActionSheet::tapButton(0));  // no camera on this machine
    EXPECT_EQ(nullptr, root()->getPresentedViewController());

    // The camera button needs the image media type to be offered by the camera, so the fake device
    // is given that and two cameras. resetDevice() in TearDown() removes them again.
    ImagePickerController::setAvailableMediaTypes(ImagePickerController::kSourceCamera,
                                                  {ImagePickerController::kMediaTypeImage});
    ImagePickerController::setAvailableCameraDevices({ImagePickerController::kCameraDeviceRear,
                                                      ImagePickerController::kCameraDeviceFront});
    EXPECT_TRUE(PNChooseHeadImage::doesCameraSupportTakingPhotos());
    EXPECT_TRUE(PNChooseHeadImage::canUserPickVideosFromPhotoLibrary());
    EXPECT_FALSE(PNChooseHeadImage::cameraSupportsMedia("", ImagePickerController::kSourceCamera));
    PNChooseHeadImage::showChooseHeadImage();
    ASSERT_TRUE(ActionSheet::tapButton(0));
    auto* picker = dynamic_cast<ImagePickerController*>(root()->getPresentedViewController());
    ASSERT_NE(nullptr, picker);
    EXPECT_EQ(ImagePickerController::kSourceCamera, picker->getSourceType());
    // The front camera is chosen although the rear one comes first in the device list.
    EXPECT_EQ(ImagePickerController::kCameraDeviceFront, picker->getCameraDevice());
}

TEST_F(AppScreensTest, ThePostScreenIsPresentedOverTheGameAndConfirmsThePictures)
{
    lua(R"(call("AppController", "openPostStateView", nil))");
    // The post screen is reached through the application's controller, and the same pointer after
    // a second call proves that no new screen was made.
    PostStateViewController* post = m_pController->getPostStateView();
    ASSERT_NE(nullptr, post);
    EXPECT_EQ(post, root()->getPresentedViewController());
    EXPECT_EQ(kModalPresentationOverCurrentContext, post->getModalPresentationStyle());
    EXPECT_TRUE(post->definesPresentationContext());
    EXPECT_TRUE(post->providesPresentationContextTransitionStyle());
    EXPECT_TRUE(post->wasAnimated());
    lua(R"(call("AppController", "openPostStateView", nil))");  // already shown: no second one
    EXPECT_EQ(post, m_pController->getPostStateView());

    post->getBtnAddImg()->tap();
    MultiPhotoPicker* picker = post->getPhotoPicker();
    ASSERT_NE(nullptr, picker);
    EXPECT_EQ(picker, post->getPresentedViewController());
    EXPECT_EQ(6, picker->getMaxCount());
    EXPECT_EQ(1, picker->getStatus());
    EXPECT_EQ(0, post->getShowType());
    // Seven is one over the limit of six, so finish() refuses and the picker stays up; that is why
    // the next call can still succeed with three.
    EXPECT_FALSE(picker->finish(std::vector<std::string>(7, "asset"), false));
    ASSERT_TRUE(picker->finish({"a1", "a2", "a3"}, true));
    EXPECT_EQ("发送图片", AlertView::lastShown().title);
    // Both arguments of finish() appear in the text: three assets give the count 3, and true gives
    // YES.
    EXPECT_EQ("您选择了3张图片\n是否原图：YES", AlertView::lastShown().message);
    EXPECT_EQ("确定", AlertView::lastShown().cancelButtonTitle);
    EXPECT_EQ(nullptr, post->getPresentedViewController());

    post->getBtnReturn()->tap();
    EXPECT_EQ(nullptr, root()->getPresentedViewController());
}

TEST_F(AppScreensTest, TheScreenTurnsOnlyAsFarAsThePaymentKitAllows)
{
    // The landscape root needs a landscape the payment kit's screens allow.
    PaymentKit::sharedInstance().setSupportedInterfaceOrientations(kInterfaceOrientationMaskPortrait);
    // Landscape and the portrait-only mask have no orientation in common, so the status bar stays
    // upright.
    lua(R"(call("AppController", "changeRootViewControllerH", nil))");
    Application& app = Application::sharedApplication();
    EXPECT_EQ(kInterfaceOrientationPortrait, app.getStatusBarOrientation());
    EXPECT_EQ(unsigned(kInterfaceOrientationMaskPortrait), app.supportedInterfaceOrientationsForWindow(window()));

    // Goes back to the upright root first, so that the next call is a real change made under the
    // new mask.
    lua(R"(call("AppController", "changeRootViewControllerV", nil))");
    PaymentKit::sharedInstance().setSupportedInterfaceOrientations(1 << kInterfaceOrientationLandscapeLeft);
    lua(R"(call("AppController", "changeRootViewControllerH", nil))");
    EXPECT_EQ(kInterfaceOrientationLandscapeLeft, app.getStatusBarOrientation());
}

} // namespace
