/*
 * Builds a web page under a toolbar, shows it in the key window and reports its title to a script
 * listener after loading. The static openWebView closes the old page, stores the listener and
 * button name in the single instance and calls setLayerWebView, which assembles a new Page. The
 * web view then drives the rest through the delegate methods: the indicator starts, stops, and the
 * title goes out. close only detaches a page; its parts stay in m_pPage until another page
 * replaces it or the instance is freed.
 */
#include "kite/game_client/UIWebViewBridgeOld.h"

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTScriptEngineProtocol.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/game_client/ScriptArguments.h"
#include "kite/game_client/WebPageURL.h"
#include "kite/host/ActivityIndicatorView.h"
#include "kite/host/AlertView.h"
#include "kite/host/Application.h"
#include "kite/host/Device.h"
#include "kite/host/Label.h"
#include "kite/host/OperationQueue.h"
#include "kite/host/Toolbar.h"
#include "kite/host/Window.h"

namespace kite {

namespace {

constexpr float kToolbarHeight = 44;
constexpr float kBackButtonWidth = 40;
constexpr float kTitleWidth = 200;
constexpr float kTitleHeight = 20;
constexpr float kTitleFontSize = 20;
constexpr float kIndicatorSide = 32;

// Owns the instance; static calls and the back button reach it through this pointer, so both must
// allow for null.
std::unique_ptr<UIWebViewBridgeOld> s_pInstance;

} // namespace

// Owns the parts of one page, while the parent views and the toolbar are given raw pointers.
// Members are destroyed in reverse order, so titleButton goes before the label it was made from,
// and the containing view goes last.
struct UIWebViewBridgeOld::Page
{
    std::unique_ptr<View> view;
    std::unique_ptr<WebView> webView;
    std::unique_ptr<Toolbar> toolbar;
    std::unique_ptr<BarButtonItem> backButton;
    std::unique_ptr<Label> label;
    std::unique_ptr<BarButtonItem> titleButton;
    std::unique_ptr<ActivityIndicatorView> activityIndicator;
};

UIWebViewBridgeOld::UIWebViewBridgeOld()
    : m_fWidth(Device::currentDevice().getScreenWidth())
    , m_fHeight(Device::currentDevice().getScreenHeight())
{
}

UIWebViewBridgeOld::~UIWebViewBridgeOld()
{
    // Clears the web view's delegate while this object still exists; a Page waiting on the main
    // queue can outlive it.
    close();
}

UIWebViewBridgeOld* UIWebViewBridgeOld::sharedInstance()
{
    return s_pInstance.get();
}

void UIWebViewBridgeOld::purgeSharedInstance()
{
    s_pInstance.reset();
}

void UIWebViewBridgeOld::openWebView(const KTLuaValueDict& table)
{
    // Closing comes before the listener test, so a call with no listener, or with 0, just takes
    // the current page away.
    if (s_pInstance != nullptr)
        s_pInstance->close();
    const int64_t listener = ScriptArguments::integerOf(table, "listener");
    if (listener == 0)
        return;
    const std::string url = ScriptArguments::textOf(table, "url").value_or("");
    const std::string title = ScriptArguments::textOf(table, "title").value_or("");
    if (s_pInstance == nullptr)
        s_pInstance.reset(new UIWebViewBridgeOld());
    if (const auto btnName = ScriptArguments::textOf(table, "btnName"))
        s_pInstance->m_sBtnName = *btnName;
    // Stored before setLayerWebView starts the load, so that the finished load is reported to the
    // new listener.
    s_pInstance->m_nLuaHandel = listener;
    s_pInstance->setLayerWebView(title, url);
}

void UIWebViewBridgeOld::closeWebView()
{
    if (s_pInstance != nullptr)
        s_pInstance->close();
}

void UIWebViewBridgeOld::setLayerWebView(const std::string& title, const std::string& url)
{
    // The page shown before may be inside one of its own calls: it goes on
    // the main queue's next turn.
    if (m_pPage != nullptr)
        OperationQueue::mainQueue().addOperation([previous = m_pPage] {});
    auto page = std::make_shared<Page>();
    const float width = m_fWidth;
    page->view = std::make_unique<View>(Rect{0, 0, width, m_fHeight});
    page->view->setBackgroundColor(Color::black());

    // The web view fills what the toolbar leaves, cut to whole points: a screen height of 667
    // gives 623.
    page->webView = std::make_unique<WebView>(Rect{0, kToolbarHeight, width, float(int(m_fHeight - kToolbarHeight))});
    // The delegate is set before the load begins so that the start of the load is not missed.
    page->webView->setDelegate(this);
    page->webView->setScalesPageToFit(true);
    WebPageURL::load(*page->webView, url);
    // The page takes no touches until webViewDidFinishLoad turns them on.
    page->webView->setUserInteractionEnabled(false);

    page->toolbar = std::make_unique<Toolbar>(Rect{0, 0, width, kToolbarHeight});
    page->toolbar->setBarStyle(Toolbar::kBarStyleBlack);
    page->toolbar->setTranslucent(false);
    // The action looks the instance up at the moment of the tap instead of capturing this, so it
    // does nothing once the instance has been purged.
    page->backButton = std::make_unique<BarButtonItem>(m_sBtnName, BarButtonItem::kStyleDone, [] {
        if (s_pInstance != nullptr)
            s_pInstance->backClicked();
    });
    page->backButton->setWidth(kBackButtonWidth);

    page->label = std::make_unique<Label>(Rect{0, 0, kTitleWidth, kTitleHeight});
    page->label->setText(title);
    page->label->setFontSize(kTitleFontSize);
    page->label->setBackgroundColor(Color{});
    page->label->setTextColor(Color::white());
    page->label->setTextAlignment(Label::kAlignmentCenter);
    page->titleButton = std::make_unique<BarButtonItem>(page->label.get());
    page->toolbar->setItems({page->backButton.get(), page->titleButton.get()}, true);

    page->view->addSubview(page->toolbar.get());
    page->view->addSubview(page->webView.get());
    // Added after the web view, so the indicator is drawn above it, centred on the whole screen
    // rather than on the area below the toolbar.
    page->activityIndicator = std::make_unique<ActivityIndicatorView>(ActivityIndicatorView::kStyleGray);
    page->activityIndicator->setFrame(Rect{0, 0, kIndicatorSide, kIndicatorSide});
    page->activityIndicator->setCenter(width / 2, m_fHeight / 2);
    page->view->addSubview(page->activityIndicator.get());
    // Without a window the page is still built, loaded and kept as m_pPage, and the getters return
    // its parts.
    if (Window* pWindow = Application::sharedApplication().getKeyWindow())
        pWindow->addSubview(page->view.get());
    else
        KTLog("UIWebViewBridgeOld: no window to show the page in");
    m_pPage = std::move(page);
}

void UIWebViewBridgeOld::backClicked()
{
    close();
}

// Takes the page apart on screen but leaves m_pPage set, so a tap on the back button does not
// destroy the button whose action is running, and the getters still answer afterwards. Calling it
// again repeats the detaching with no further effect.
void UIWebViewBridgeOld::close()
{
    if (m_pPage == nullptr)
        return;
    // Cleared first, so a load that ends after closing no longer reaches the listener or raises an
    // alert.
    m_pPage->webView->setDelegate(nullptr);
    m_pPage->toolbar->removeFromSuperview();
    m_pPage->webView->removeFromSuperview();
    m_pPage->view->removeFromSuperview();
}

void UIWebViewBridgeOld::webViewDidStartLoad(WebView& /*webView*/)
{
    // m_pPage is stored at the end of setLayerWebView, after the load has begun, so during the
    // first page's setup it is still null.
    if (m_pPage != nullptr)
        m_pPage->activityIndicator->startAnimating();
}

void UIWebViewBridgeOld::webViewDidFinishLoad(WebView& webView)
{
    if (m_pPage != nullptr)
        m_pPage->activityIndicator->stopAnimating();
    webView.setUserInteractionEnabled(true);
    const std::string title = webView.stringByEvaluatingJavaScript("document.title");
    KTScriptEngineProtocol* engine = KTScriptEngineManager::sharedManager()->getScriptEngine();
    // The listener is called last because it may open another page and replace m_pPage; nothing
    // after this call touches the page.
    if (engine != nullptr && m_nLuaHandel != 0)
        engine->executeBridgeFunction(static_cast<int>(m_nLuaHandel),
                                      {{"cmd", KTLuaValue::stringValue("WebViewCallBack")},
                                       {"obj", KTLuaValue::stringValue(title)}});
}

void UIWebViewBridgeOld::webViewDidFailLoad(WebView& /*webView*/, int errorCode)
{
    // A cancelled load is no network failure, so the player gets no alert for it.
    if (errorCode == WebView::kErrorCancelled)
        return;
    AlertView::showMessage("网络错误", "未能成功加载页面. 请保持网络连接.", "OK");
}

View* UIWebViewBridgeOld::getView() const
{
    return m_pPage ? m_pPage->view.get() : nullptr;
}

WebView* UIWebViewBridgeOld::getWebView() const
{
    return m_pPage ? m_pPage->webView.get() : nullptr;
}

Toolbar* UIWebViewBridgeOld::getToolbar() const
{
    return m_pPage ? m_pPage->toolbar.get() : nullptr;
}

BarButtonItem* UIWebViewBridgeOld::getBackButton() const
{
    return m_pPage ? m_pPage->backButton.get() : nullptr;
}

Label* UIWebViewBridgeOld::getLabel() const
{
    return m_pPage ? m_pPage->label.get() : nullptr;
}

ActivityIndicatorView* UIWebViewBridgeOld::getActivityIndicator() const
{
    return m_pPage ? m_pPage->activityIndicator.get() : nullptr;
}

} // namespace kite
