#pragma once
// A web page in a framed dialog over the game: a title bar with the page's
// title and a close button above the page. Scripts open one through the
// native bridge (class "WebViewDlg", showDlg: {url, title}); each call
// shows a new dialog in the key window, centred vertically with a quarter
// of the screen's height as margin. Only http and https pages load
// (WebPageURL). The close button takes the dialog away. Main thread only.

#include "kite/core/director/KTLuaValue.h"
#include "kite/host/View.h"

#include <memory>
#include <string>

namespace kite {

class Button;
class Label;
class WebView;

class WebViewDlg : public View
{
public:
    /// The dialog as its layout file makes it: title label, close button
    /// (wired to closeDlg) and web view; no frame until shown.
    WebViewDlg();
    ~WebViewDlg() override;

    /// Keys url and title (texts; missing ones read as "").
    static void showDlg(const KTLuaValueDict& table);
    /// Shows a new dialog in the key window; null without one. The dialog
    /// lives until it is closed.
    static WebViewDlg* showDlg(const std::string& url, const std::string& title);
    /// Takes the dialog off the window; it is freed on the main queue's
    /// next turn (the close button's own tap is still running).
    void closeDlg();

    void setFrame(const Rect& frame) override;

    WebView* getWebView() const { return m_pWebView.get(); }
    Label* getTitleLabel() const { return m_pTtfName.get(); }
    Button* getCloseButton() const { return m_pCloseButton.get(); }

private:
    std::unique_ptr<WebView> m_pWebView;
    std::unique_ptr<Label> m_pTtfName;
    std::unique_ptr<Button> m_pCloseButton;
};

} // namespace kite
