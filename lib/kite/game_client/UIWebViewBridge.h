#pragma once
// A web page over the whole screen that pauses the game while it shows:
// opening it runs the application's enter-background handling (animation
// stopped, director and sound paused, "APP_ENTER_BACKGROUND" posted), and its
// return button the enter-foreground handling before the page goes. Scripts
// open one through the native bridge (class "UIWebViewBridge", openWebView:
// {url}); closeWebView does nothing, the page closes with its own button.
// Only http and https pages load (WebPageURL). Main thread only.

#include "kite/core/director/KTLuaValue.h"
#include "kite/host/View.h"

#include <memory>
#include <string>

namespace kite {

class Button;
class WebView;

class UIWebViewBridge : public View
{
public:
    /// The page as its layout file makes it: return button (wired to
    /// clickReturn) above the web view; no frame until opened.
    UIWebViewBridge();
    ~UIWebViewBridge() override;

    /// Key url (text; missing reads as "").
    static void openWebView(const KTLuaValueDict& table);
    /// Pauses the game and shows a new page in the key window; null (and
    /// the game still running) without a window.
    static UIWebViewBridge* openWebView(const std::string& url);
    static void closeWebView() {}

    /// Resumes the game and takes the page off the window; it is freed on
    /// the main queue's next turn (the button's own tap is still running).
    void clickReturn();

    void setFrame(const Rect& frame) override;

    WebView* getWebView() const { return m_pWebView.get(); }
    Button* getReturnButton() const { return m_pBtnReturn.get(); }

private:
    std::unique_ptr<WebView> m_pWebView;
    std::unique_ptr<Button> m_pBtnReturn;
};

} // namespace kite
