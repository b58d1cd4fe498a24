#pragma once
// Stands in for UIWebView: a view that keeps the address it was asked to
// load and tells its delegate how the load goes. There is no network here:
// the load's course is played by the window's owner or the tests, which
// start it and end it with the page's title or a failure. Main thread only.

#include "kite/host/View.h"

#include <string>

namespace kite {

class WebView : public View
{
public:
    /// The error code of a load the web view cancelled itself (a new load
    /// began before the previous one ended): NSURLErrorCancelled.
    static constexpr int kErrorCancelled = -999;

    /// UIWebViewDelegate; every call has a default that does nothing.
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void webViewDidStartLoad(WebView&) {}
        virtual void webViewDidFinishLoad(WebView&) {}
        virtual void webViewDidFailLoad(WebView&, int /*errorCode*/) {}
    };

    explicit WebView(const Rect& frame) : View(frame) {}

    /// Not owned; null clears it.
    void setDelegate(Delegate* pDelegate) { m_pDelegate = pDelegate; }
    Delegate* getDelegate() const { return m_pDelegate; }
    bool scalesPageToFit() const { return m_bScalesPageToFit; }
    void setScalesPageToFit(bool b) { m_bScalesPageToFit = b; }

    /// Begins loading the address; a load under way ends first, cancelled
    /// (its delegate hears kErrorCancelled).
    void loadRequest(const std::string& url);
    /// The address of the last load asked for; empty before any.
    const std::string& getURL() const { return m_sURL; }
    bool isLoading() const { return m_eState == kStarting || m_eState == kLoading; }

    /// Runs a script in the page. Only "document.title" is understood: the
    /// loaded page's title ("" before a page loaded); any other gives "".
    std::string stringByEvaluatingJavaScript(const std::string& script) const;

    // The load's course (tests). Each is false when no load is under way.
    // The end's delegate call comes last: it may free the web view.
    /// The page begins to arrive: webViewDidStartLoad.
    bool startLoad();
    /// The page arrived with this title (starting first when it has not):
    /// webViewDidFinishLoad.
    bool finishLoad(const std::string& title);
    /// The load failed with the error code (starting first when it has
    /// not): webViewDidFailLoad.
    bool failLoad(int errorCode);

private:
    enum State
    {
        kIdle,
        kStarting,
        kLoading,
    };

    Delegate* m_pDelegate = nullptr;
    std::string m_sURL;
    std::string m_sTitle;
    State m_eState = kIdle;
    bool m_bScalesPageToFit = false;
};

} // namespace kite
