// The application's side of hot update: the downloader's and the updater's
// modules in every engine, script archives loaded from downloads, and the
// reload of the Lua engine after a download that asks for it.

#include "AppTestSupport.h"

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "network/NetworkTestSupport.h"
#include "support/DataEncoders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace kite;
using namespace kite::test;

namespace {

class HotUpdateTest : public AppTest
{
protected:
    /// "table table" when both modules are open in the current engine.
    std::string modules()
    {
        KTLuaEngine::defaultEngine()->executeString("modules = type(DownLoad) .. ' ' .. type(RVUpdater)");
        return luaGlobal("modules");
    }
};

TEST_F(HotUpdateTest, ADownloadWithReloadStartsANewEngineWithBothModules)
{
    LoopbackServer<httplib::Server> server;
    server.server().Get("/scripts.zip", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(zipArchive({{"fresh", "return 'fresh'"}}), "application/zip");
    });
    server.start();
    const std::string storage = (m_root / "store").string();
    std::filesystem::create_directories(storage);
    writeGameFile("scripts/main.lua",
                  "old = 'here'\n"
                  "DownLoad:create('" + server.url("/scripts.zip") + "', '" + storage + "', false, true,"
                  " function(text) local f = io.open('" + storage + "/heard.txt', 'a') f:write(text, '\\n') f:close() end)\n");
    AppSettings settings;
    settings.allowPlainHTTPPackages = true;
    ASSERT_TRUE(launch(settings));
    EXPECT_EQ("here", luaGlobal("old"));
    EXPECT_EQ("table table", modules());

    const unsigned generation = KTScriptEngineManager::getEngineGeneration();
    ASSERT_TRUE(runFramesUntil([generation] { return KTScriptEngineManager::getEngineGeneration() != generation; }));
    std::ifstream heard(storage + "/heard.txt");
    std::stringstream lines;
    lines << heard.rdbuf();
    EXPECT_NE(std::string::npos, lines.str().find("ok:" + storage + "/scripts.zip\n")) << lines.str();
    EXPECT_EQ("", luaGlobal("old")) << "the old engine's globals are gone";
    EXPECT_EQ("table table", modules());

    // The downloaded archive loads into the new engine.
    KTLuaEngine::defaultEngine()->executeString(
        ("DownLoad:loadLuaZip('" + storage + "/scripts.zip') fresh = require('fresh')").c_str());
    EXPECT_EQ("fresh", luaGlobal("fresh"));
    for (int i = 0; i < 3; ++i)
        runFrame();
}

} // namespace
