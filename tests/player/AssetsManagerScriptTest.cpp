// The assets manager driven by a script (tests/player/assets_manager.lua)
// in the kite player against an HTTP server on 127.0.0.1: version files,
// packages written by the test, and a count of what was fetched.

#include "network/NetworkTestSupport.h"
#include "player/PlayerProcess.h"
#include "support/DataEncoders.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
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

TEST(AssetsManagerScript, UpdatesFromAScript)
{
    std::mutex mutex;
    std::map<std::string, int> fetched;
    LoopbackServer<httplib::Server> server;
    const auto route = [&](const std::string& path, const std::string& body) {
        server.server().Get(path, [&, body, path](const httplib::Request&, httplib::Response& response) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                ++fetched[path];
            }
            response.set_content(body, "application/octet-stream");
        });
    };
    route("/version-same", "2");
    route("/version-newline", "2\n");
    route("/version-3", "3");
    route("/version-4", "4");
    route("/pkg.zip", zipArchive({{"probe.txt", "package"}, {"data/", ""}, {"data/level.txt", std::string(300000, 'l')}}));
    route("/pkg.tar", "not fetched");
    route("/bad.zip", "<html>an error page</html>");
    server.start();

    ScratchFolder scratch;
    const std::string game = scratch.file("game");
    const std::string writable = scratch.file("writable");
    std::filesystem::create_directories(game + "/scripts");
    std::filesystem::create_directories(writable);
    std::filesystem::copy_file(std::string(KITE_PLAYER_TESTS) + "/assets_manager.lua", game + "/scripts/main.lua");
    std::ofstream(game + "/scripts/servers.lua") << "return { http = '" << server.url("") << "' }\n";
    std::ofstream(game + "/probe.txt") << "bundle";
    std::ofstream(game + "/settings.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>AllowPlainHTTPPackages</key><true/></dict></plist>\n";

    const PlayerResult result =
        runPlayer({"--root", game, "--writable", writable, "--headless", "--frames", "4000"}, scratch.file("output.txt"));
    EXPECT_EQ(0, result.status) << result.output;
    EXPECT_EQ("PASSED", readText(writable + "/result.txt")) << result.output;
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(1, fetched["/pkg.zip"]);
    EXPECT_EQ(0, fetched["/pkg.tar"]) << "a package URL without .zip is not fetched";
    EXPECT_EQ(1, fetched["/bad.zip"]) << "after a failed unpack the package is not fetched again";
    EXPECT_EQ(2, fetched["/version-4"]);
}

} // namespace
} // namespace kite::test
