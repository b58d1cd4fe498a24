// Which addresses from scripts a web page loads.

#include "kite/game_client/WebPageURL.h"
#include "kite/host/WebView.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

// A page needs the http or https scheme, in either letter case, and a host; blanks and line breaks
// are refused wherever they stand, even in front.
TEST(WebPageURLTest, OnlyHttpAndHttpsPagesLoad)
{
    struct Case
    {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://example.com/news?id=3#top", true},
        {"HTTP://EXAMPLE.COM", true},
        {"http://127.0.0.1:8080/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(document.cookie)", false},
        {"data:text/html,<script>x()</script>", false},
        {"weixin://dl/business", false},
        {"about:blank", false},
        {"example.com/page", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https://example.com/a b", false},
        {"https://example.com/\r\nx", false},
        {" https://example.com", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.allowed, WebPageURL::isAllowed(c.url)) << c.url;
        // Each case gets a new view, so an address or loading state from an earlier row cannot
        // satisfy the checks. A refused address must leave the view untouched: no URL and not
        // loading.
        WebView view(Rect{});
        EXPECT_EQ(c.allowed, WebPageURL::load(view, c.url)) << c.url;
        EXPECT_EQ(c.allowed ? c.url : "", view.getURL()) << c.url;
        EXPECT_EQ(c.allowed, view.isLoading()) << c.url;
    }
}

} // namespace
} // namespace kite
