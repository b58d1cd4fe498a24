/*
 * Plays a page load as three states, idle, starting and loading: loadRequest arms it, startLoad
 * announces it, and finishLoad or failLoad ends it, announcing the start first if that has not
 * happened.
 */
#include "kite/host/WebView.h"

namespace kite {

void WebView::loadRequest(const std::string& url)
{
    if (isLoading())
        failLoad(kErrorCancelled);
    // Replaced after the cancellation, so a delegate told of it still reads the old address.
    m_sURL = url;
    m_sTitle.clear();
    m_eState = kStarting;
}

std::string WebView::stringByEvaluatingJavaScript(const std::string& script) const
{
    return script == "document.title" ? m_sTitle : std::string();
}

bool WebView::startLoad()
{
    if (m_eState != kStarting)
        return false;
    m_eState = kLoading;
    if (m_pDelegate != nullptr)
        m_pDelegate->webViewDidStartLoad(*this);
    return true;
}

bool WebView::finishLoad(const std::string& title)
{
    if (!isLoading())
        return false;
    startLoad();
    if (m_eState != kLoading)
        return true;  // the start's delegate began another load
    // Idle before the delegate call, so a loadRequest made from there cancels nothing.
    m_eState = kIdle;
    m_sTitle = title;
    if (m_pDelegate != nullptr)
        m_pDelegate->webViewDidFinishLoad(*this);
    return true;
}

bool WebView::failLoad(int errorCode)
{
    if (!isLoading())
        return false;
    startLoad();
    if (m_eState != kLoading)
        return true;
    m_eState = kIdle;
    if (m_pDelegate != nullptr)
        m_pDelegate->webViewDidFailLoad(*this, errorCode);
    return true;
}

} // namespace kite
