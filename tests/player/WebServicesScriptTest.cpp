// A script run by the kite player (tests/player/web_services.lua) talks to
// an echoing WebSocket server and an HTTP server that this test starts on
// 127.0.0.1; the script reports its checks in result.txt, and the servers
// show what reached them.

#include "network/NetworkTestSupport.h"
#include "player/PlayerProcess.h"
#include "support/ScratchFolder.h"
#include "support/WebSocketTestServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kite::test {
namespace {

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(WebServicesScript, WebSocketAndHTTPFromLua)
{
    WebSocketTestServer wsServer(true);
    LoopbackServer<httplib::Server> httpServer;
    httpServer.server().Get("/hello", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string("hi\0there", 8), "application/octet-stream");
    });
    httpServer.start();

    ScratchFolder scratch;
    const std::string game = scratch.file("game");
    const std::string writable = scratch.file("writable");
    std::filesystem::create_directories(game + "/scripts");
    std::filesystem::create_directories(writable);
    std::filesystem::copy_file(std::string(KITE_PLAYER_TESTS) + "/web_services.lua", game + "/scripts/main.lua");
    std::ofstream(game + "/scripts/servers.lua") << "return { ws = '" << wsServer.url("/chat") << "', http = '"
                                                 << httpServer.url("") << "' }\n";

    const PlayerResult result = runPlayer({"--root", game, "--writable", writable, "--headless", "--frames", "4000",
                                           "--screenshot", scratch.file("shot.png")},
                                          scratch.file("output.txt"));
    EXPECT_EQ(0, result.status) << result.output;
    EXPECT_EQ(readText(writable + "/result.txt"), "PASSED") << result.output;

    const auto frames = wsServer.frames();
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames[0].payload, std::string("A\0A", 3)) << "65, 256 and 321.7 as bytes";
    EXPECT_TRUE(frames[0].isBinary);
    EXPECT_EQ(frames[1].payload, std::string("a\0b\0c", 5));
    EXPECT_EQ(frames[2].payload, "hello") << "an empty text sends nothing";
}

} // namespace
} // namespace kite::test
