/*
 * Opens a web page over the game and keeps the game's pause and resume in step with it.
 * openWebView pauses the game, sizes the page, starts the load and puts the page in the key
 * window, then gives ownership to the static list in shownPages. clickReturn resumes the game and
 * releases the page from that list.
 */
#include "kite/game_client/UIWebViewBridge.h"

#include "kite/core/platform/ios/KTApplication.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/game_client/ScriptArguments.h"
#include "kite/game_client/ShownViews.h"
#include "kite/game_client/WebPageURL.h"
#include "kite/host/Application.h"
#include "kite/host/Button.h"
#include "kite/host/Device.h"
#include "kite/host/WebView.h"
#include "kite/host/Window.h"

#include <algorithm>

namespace kite {

namespace {

// The layout's bar holding the return button, points.
constexpr float kBarHeight = 44;
constexpr float kReturnButtonWidth = 60;

ShownViews<UIWebViewBridge>& shownPages()
{
    static ShownViews<UIWebViewBridge> s_views;
    return s_views;
}

} // namespace

UIWebViewBridge::UIWebViewBridge()
    : View(Rect{})
    , m_pWebView(std::make_unique<WebView>(Rect{}))
    , m_pBtnReturn(std::make_unique<Button>(Rect{}))
{
    m_pBtnReturn->setTitle("返回");
    // Capturing this holds because the page owns the button.
    m_pBtnReturn->setAction([this] { clickReturn(); });
    addSubview(m_pWebView.get());
    addSubview(m_pBtnReturn.get());
}

UIWebViewBridge::~UIWebViewBridge() = default;

void UIWebViewBridge::setFrame(const Rect& frame)
{
    View::setFrame(frame);
    m_pBtnReturn->setFrame(Rect{0, 0, kReturnButtonWidth, kBarHeight});
    // A frame lower than the bar gives the web view height 0, not a negative one: 30 - 44 becomes
    // 0.
    m_pWebView->setFrame(Rect{0, kBarHeight, frame.width, std::max(0.0f, frame.height - kBarHeight)});
}

void UIWebViewBridge::openWebView(const KTLuaValueDict& table)
{
    openWebView(ScriptArguments::textOf(table, "url").value_or(""));
}

UIWebViewBridge* UIWebViewBridge::openWebView(const std::string& url)
{
    // The window is looked up before the pause, since without a page there would be no return
    // button to resume the game.
    Window* pWindow = Application::sharedApplication().getKeyWindow();
    if (pWindow == nullptr) {
        KTLog("UIWebViewBridge: no window to show the page in");
        return nullptr;
    }
    if (KTApplication* pApplication = KTApplication::sharedApplication())
        pApplication->applicationDidEnterBackground();
    const Device& device = Device::currentDevice();
    auto page = std::make_unique<UIWebViewBridge>();
    page->setFrame(Rect{0, 0, float(int(device.getScreenWidth())), float(int(device.getScreenHeight()))});
    WebPageURL::load(*page->m_pWebView, url);
    pWindow->addSubview(page.get());
    // Moving the unique_ptr leaves the page at its address, so the pointer the window received
    // stays valid.
    return shownPages().keep(std::move(page));
}

void UIWebViewBridge::clickReturn()
{
    // A page already closed must not resume the game a second time.
    if (getSuperview() == nullptr)
        return;
    if (KTApplication* pApplication = KTApplication::sharedApplication())
        pApplication->applicationWillEnterForeground();
    // The release comes last; it also clears the superview, which is what the test above sees on a
    // repeated tap.
    shownPages().release(this);
}

} // namespace kite
