#pragma once
// A web page under a toolbar with a back button and the page's title, which
// tells the scripts' listener the title once the page has loaded
// ({cmd = "WebViewCallBack", obj = title}). Scripts reach it through the
// native bridge (class "UIWebViewBridgeOld": openWebView: {listener, url,
// title, btnName}, closeWebView). One instance, made by the first open and
// kept; opening again replaces the page shown. An activity indicator spins
// while the page loads; a failed load keeps the page and alerts the player
// (not for a load the web view cancelled itself). Only http and https pages
// load (WebPageURL). Main thread only.

#include "kite/core/director/KTLuaValue.h"
#include "kite/host/WebView.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kite {

class ActivityIndicatorView;
class BarButtonItem;
class Label;
class Toolbar;
class View;

class UIWebViewBridgeOld : public WebView::Delegate
{
public:
    ~UIWebViewBridgeOld() override;

    /// The instance; null before the first page with a listener.
    static UIWebViewBridgeOld* sharedInstance();
    /// Frees the instance and what it shows (tests).
    static void purgeSharedInstance();

    /// Closes any page shown; then, with a listener (a bridge id under
    /// "listener"), shows the page. url and title read as "" when missing;
    /// a btnName given stays the back button's title for later pages.
    static void openWebView(const KTLuaValueDict& table);
    /// Takes the page off the window.
    static void closeWebView();

    /// The page: title and address.
    void setLayerWebView(const std::string& title, const std::string& url);
    /// The back button's action.
    void backClicked();
    void close();

    void webViewDidStartLoad(WebView& webView) override;
    void webViewDidFinishLoad(WebView& webView) override;
    void webViewDidFailLoad(WebView& webView, int errorCode) override;

    int64_t getLuaHandel() const { return m_nLuaHandel; }
    const std::string& getBtnName() const { return m_sBtnName; }
    /// The parts of the page shown last; null before the first.
    View* getView() const;
    WebView* getWebView() const;
    Toolbar* getToolbar() const;
    BarButtonItem* getBackButton() const;
    Label* getLabel() const;
    ActivityIndicatorView* getActivityIndicator() const;

private:
    struct Page;

    UIWebViewBridgeOld();

    int64_t m_nLuaHandel = 0;
    /// The main screen's size in points when the instance was made.
    float m_fWidth;
    float m_fHeight;
    std::string m_sBtnName = "返回";
    /// Shared so that a page replaced from inside its own web view's call
    /// (a listener opening the next page) lives until that call returns.
    std::shared_ptr<Page> m_pPage;
};

} // namespace kite
