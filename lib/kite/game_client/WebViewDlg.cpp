/*
 * Builds a dialog from a label, a button and a web view, sizes it from the screen and shows it in
 * the key window. The table overload only reads the texts and goes on to the other showDlg. Each
 * shown dialog is owned by one process-wide ShownViews object until closeDlg releases it.
 */
#include "kite/game_client/WebViewDlg.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/game_client/ScriptArguments.h"
#include "kite/game_client/ShownViews.h"
#include "kite/game_client/WebPageURL.h"
#include "kite/host/Application.h"
#include "kite/host/Button.h"
#include "kite/host/Device.h"
#include "kite/host/Label.h"
#include "kite/host/WebView.h"
#include "kite/host/Window.h"

#include <algorithm>

namespace kite {

namespace {

// The layout's title bar, points.
constexpr float kTitleBarHeight = 40;
constexpr float kCloseButtonSide = 40;

ShownViews<WebViewDlg>& shownDialogs()
{
    static ShownViews<WebViewDlg> s_views;
    return s_views;
}

} // namespace

WebViewDlg::WebViewDlg()
    : View(Rect{})
    , m_pWebView(std::make_unique<WebView>(Rect{}))
    , m_pTtfName(std::make_unique<Label>(Rect{}))
    , m_pCloseButton(std::make_unique<Button>(Rect{}))
{
    m_pTtfName->setTextAlignment(Label::kAlignmentCenter);
    m_pCloseButton->setTitle("X");
    m_pCloseButton->setAction([this] { closeDlg(); });
    addSubview(m_pTtfName.get());
    addSubview(m_pCloseButton.get());
    addSubview(m_pWebView.get());
}

WebViewDlg::~WebViewDlg() = default;

void WebViewDlg::setFrame(const Rect& frame)
{
    View::setFrame(frame);
    const float width = frame.width;
    // The label gives up the button's width: a frame of 312 by 360 makes the label 272 wide, puts
    // the button at x 272 and leaves the page 320 high. The max calls keep sizes from going
    // negative in a smaller frame.
    m_pTtfName->setFrame(Rect{0, 0, std::max(0.0f, width - kCloseButtonSide), kTitleBarHeight});
    m_pCloseButton->setFrame(Rect{std::max(0.0f, width - kCloseButtonSide), 0, kCloseButtonSide, kTitleBarHeight});
    m_pWebView->setFrame(Rect{0, kTitleBarHeight, width, std::max(0.0f, frame.height - kTitleBarHeight)});
}

void WebViewDlg::showDlg(const KTLuaValueDict& table)
{
    showDlg(ScriptArguments::textOf(table, "url").value_or(""), ScriptArguments::textOf(table, "title").value_or(""));
}

WebViewDlg* WebViewDlg::showDlg(const std::string& url, const std::string& title)
{
    Window* pWindow = Application::sharedApplication().getKeyWindow();
    if (pWindow == nullptr) {
        KTLog("WebViewDlg: no window to show the page in");
        return nullptr;
    }
    const Device& device = Device::currentDevice();
    const float width = device.getScreenWidth();
    const float height = device.getScreenHeight();
    // A quarter of the height as margin, half above and half below.
    const int margin = static_cast<int>(height * 0.25f);
    auto dialog = std::make_unique<WebViewDlg>();
    // On a 320 by 480 screen the margin is 120, so the dialog sits at (4, 60) and measures 312 by
    // 360.
    dialog->setFrame(Rect{4, float(margin / 2), float(int(width - 8)), float(int(height - margin))});
    pWindow->addSubview(dialog.get());
    // The result is not used: after a refused address the dialog still appears, with its title.
    WebPageURL::load(*dialog->m_pWebView, url);
    dialog->m_pTtfName->setText(title);
    // The window was given a plain pointer; ownership passes to the shown dialogs here.
    return shownDialogs().keep(std::move(dialog));
}

void WebViewDlg::closeDlg()
{
    shownDialogs().release(this);
}

} // namespace kite
