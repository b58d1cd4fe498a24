#pragma once
// Which addresses from scripts a web page may load: http and https pages
// only. Other schemes (file:, javascript:, data:, an application's own...)
// would let outside input read local files, run script in the page's place
// or open other applications, so they are refused and the page stays blank.

#include <string>

namespace kite {

class WebView;

class WebPageURL
{
public:
    WebPageURL() = delete;

    /// "http://" or "https://" (any case) followed by a host, with no
    /// spaces or control characters anywhere.
    static bool isAllowed(const std::string& url);
    /// Loads the address in the web view when it is allowed; otherwise logs
    /// the refusal (without the address) and loads nothing. True when loading.
    static bool load(WebView& webView, const std::string& url);
};

} // namespace kite
