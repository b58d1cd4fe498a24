// The assets manager driven by a script (tests/player/assets_manager.lua)
// in the kite player against an HTTP server on 127.0.0.1: version files,
// packages written by the test, and a count of what was fetched.

#include "network/NetworkTestSupport.h"
#include "player/ScriptGame.h"
#include "support/DataEncoders.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>

namespace kite::test {
namespace {

TEST(AssetsManagerScript, UpdatesFromAScript)
{
    // The server's handlers run on its own threads, so the counts are shared with the test's
    // thread and need a lock.
    std::mutex mutex;
    std::map<std::string, int> fetched;
    LoopbackServer<httplib::Server> server;
    const auto route = [&](const std::string& path, const std::string& body) {
        // The handler outlives this call, so it copies body and path; the mutex and the map are
        // locals of the test and are captured by reference.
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
    // The probe.txt in the package says "package" and the game's own says "bundle", so its content
    // tells which copy was read.
    route("/pkg.zip", zipArchive({{"probe.txt", "package"}, {"data/", ""}, {"data/level.txt", std::string(300000, 'l')}}));
    // Served although it must not be asked for, so that a fetch would be counted.
    route("/pkg.tar", "not fetched");
    // The request succeeds but the body is no archive, so the failure comes at unpacking, not at
    // download.
    route("/bad.zip", "<html>an error page</html>");
    server.start();

    ScriptGame game("assets_manager.lua");
    // Written after the start, when the server's address can be put into the script the game
    // loads.
    game.write("scripts/servers.lua", "return { http = '" + server.url("") + "' }\n");
    game.write("probe.txt", "bundle");
    game.write("settings.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                 "<key>AllowPlainHTTPPackages</key><true/></dict></plist>\n");

    const PlayerResult result = game.run();
    EXPECT_EQ(0, result.status) << result.output;
    EXPECT_EQ("PASSED", game.verdict()) << result.output;
    // The server is still alive here, so reading the counts takes the lock too.
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(1, fetched["/pkg.zip"]);
    // Indexing adds a zero for a path never requested, so the comparison needs no lookup first.
    EXPECT_EQ(0, fetched["/pkg.tar"]) << "a package URL without .zip is not fetched";
    EXPECT_EQ(1, fetched["/bad.zip"]) << "after a failed unpack the package is not fetched again";
    EXPECT_EQ(2, fetched["/version-4"]);
}

} // namespace
} // namespace kite::test
