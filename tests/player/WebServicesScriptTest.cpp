// A script run by the kite player (tests/player/web_services.lua) talks to
// an echoing WebSocket server and an HTTP server that this test starts on
// 127.0.0.1; the script reports its checks in result.txt, and the servers
// show what reached them.

#include "network/NetworkTestSupport.h"
#include "player/ScriptGame.h"
#include "support/WebSocketTestServer.h"

#include <gtest/gtest.h>

#include <string>

namespace kite::test {
namespace {

TEST(WebServicesScript, WebSocketAndHTTPFromLua)
{
    WebSocketTestServer wsServer(true);
    LoopbackServer<httplib::Server> httpServer;
    httpServer.server().Get("/hello", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string("hi\0there", 8), "application/octet-stream");
    });
    httpServer.start();

    ScriptGame game("web_services.lua");
    game.write("scripts/servers.lua",
               "return { ws = '" + wsServer.url("/chat") + "', http = '" + httpServer.url("") + "' }\n");

    const PlayerResult result = game.run();
    EXPECT_EQ(0, result.status) << result.output;
    EXPECT_EQ("PASSED", game.verdict()) << result.output;

    const auto frames = wsServer.frames();
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames[0].payload, std::string("A\0A", 3)) << "65, 256 and 321.7 as bytes";
    EXPECT_TRUE(frames[0].isBinary);
    EXPECT_EQ(frames[1].payload, std::string("a\0b\0c", 5));
    EXPECT_EQ(frames[2].payload, "hello") << "an empty text sends nothing";
}

} // namespace
} // namespace kite::test
