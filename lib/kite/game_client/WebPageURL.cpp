/*
 * Judges an address by plain text tests, without parsing it as a URL, and hands it to the web view
 * unchanged when it passes.
 */
#include "kite/game_client/WebPageURL.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/host/WebView.h"

#include <algorithm>
#include <cctype>

namespace kite {

namespace {

// Whether text begins with prefix, ignoring the case of ASCII letters.
bool startsWithNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size()
           && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
                  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
              });
}

} // namespace

bool WebPageURL::isAllowed(const std::string& url)
{
    // The byte is compared unsigned, since a signed char would make UTF-8 bytes negative and
    // refuse them; from 0x80 up they pass.
    const bool noBlank = std::all_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > ' ' && byte != 0x7f;
    });
    for (const char* scheme : {"http://", "https://"}) {
        const std::string prefix = scheme;
        if (startsWithNoCase(url, prefix))
            return noBlank && url.size() > prefix.size() && url[prefix.size()] != '/';
    }
    return false;
}

bool WebPageURL::load(WebView& webView, const std::string& url)
{
    if (!isAllowed(url)) {
        KTLog("web page: refused an address that is not an http or https page");
        return false;
    }
    webView.loadRequest(url);
    return true;
}

} // namespace kite
