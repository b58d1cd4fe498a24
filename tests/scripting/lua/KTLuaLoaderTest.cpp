/*
 * Checks how the engine loads script files, required modules and zip archives, each of them plain
 * or enciphered with XXTEA. Helpers build the input as bytes: one puts the sign in front of cipher
 * text, the other produces a real zip archive, and they can be nested either way round. The tests
 * then load the files and judge by return values, Lua globals and captured log lines. A key stays
 * in force for later loads until it is cleaned up, so the order of setting the key and loading
 * decides the outcome of several cases.
 */
#include "LuaTest.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/external/extra/xxtea/xxtea.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace kite::test {
namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// `setKey` passes the lengths 9 and 5 as literal numbers; they have to change together with these
// two strings.
const std::string kKey = "test-key9";
const std::string kSign = "xxtea";

// The sign followed by the XXTEA cipher text of the plaintext.
std::string packed(const std::string& plaintext, const std::string& key = kKey)
{
    uint32_t length = 0;
    // The cipher text may contain zero bytes, so its end is known only from `length`. The buffer
    // belongs to the caller and is freed once it has been copied.
    unsigned char* cipher = xxtea_encrypt(reinterpret_cast<const unsigned char*>(plaintext.data()),
                                          static_cast<uint32_t>(plaintext.size()),
                                          reinterpret_cast<const unsigned char*>(key.data()),
                                          static_cast<uint32_t>(key.size()), &length);
    std::string result = kSign + std::string(reinterpret_cast<char*>(cipher), length);
    std::free(cipher);
    return result;
}

using Entries = std::vector<std::pair<std::string, std::string>>;

// A zip archive holding the entries, as bytes.
std::string zipArchive(const std::string& scratchPath, const Entries& entries)
{
    // minizip writes to a file by path, so the archive takes a detour over a scratch file that
    // each call overwrites.
    zipFile zip = zipOpen(scratchPath.c_str(), APPEND_STATUS_CREATE);
    for (const auto& [name, bytes] : entries) {
        // An entry is opened even when it has no bytes, so that a folder such as `dir/` appears in
        // the archive.
        zipOpenNewFileInZip(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION);
        if (!bytes.empty())
            zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
        zipCloseFileInZip(zip);
    }
    // Closing writes the archive's central directory, so it has to happen before the file is read
    // back.
    zipClose(zip, nullptr);
    std::ifstream in(scratchPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class KTLuaLoaderTest : public LuaTest
{
protected:
    void setKey() { m_stack->setXXTEAKeyAndSign(kKey.data(), 9, kSign.data(), 5); }

    /// Runs the file through the engine, with its log lines captured.
    int runFile(const char* name)
    {
        CaptureStdout();
        const int result = m_engine->executeScriptFile(name);
        m_log = GetCapturedStdout();
        return result;
    }

    std::string m_log;
};

TEST_F(KTLuaLoaderTest, PackedScriptRunsOnlyWithItsKey)
{
    writeFile("scripts/packed.lua", packed("result = 'deciphered' return 3"));

    // Without the key the load fails: the result is 0 and the script never gets to set `result`.
    EXPECT_EQ(0, runFile("scripts/packed.lua"));
    EXPECT_EQ("nil", evaluate("result"));
    EXPECT_NE(std::string::npos, m_log.find("[LUA ERROR]")) << m_log;

    setKey();
    EXPECT_EQ(3, runFile("scripts/packed.lua"));
    EXPECT_EQ("deciphered", evaluate("result"));

    // Taking the key away brings back the first state, so nothing deciphered earlier is reused.
    m_stack->cleanupXXTEAKeyAndSign();
    EXPECT_EQ(0, runFile("scripts/packed.lua"));
}

TEST_F(KTLuaLoaderTest, PackedChunkThatDoesNotDecipherIsALoadError)
{
    // Two ways to fail: cipher text made with another key, and a body of three bytes, which is
    // less than a single 32-bit word of XXTEA.
    writeFile("wrongkey.lua", packed("result = 'ran'", "another-key"));
    writeFile("nobody.lua", kSign + "abc");
    setKey();

    EXPECT_EQ(0, runFile("wrongkey.lua"));
    EXPECT_NE(std::string::npos, m_log.find("does not decipher")) << m_log;
    EXPECT_EQ(0, runFile("nobody.lua"));
    EXPECT_NE(std::string::npos, m_log.find("does not decipher")) << m_log;
    EXPECT_EQ("nil", evaluate("result"));
}

TEST_F(KTLuaLoaderTest, KeysOfAReloadedEngineOutliveTheOldStack)
{
    writeFile("packed.lua", packed("return 6"));
    setKey();
    // The old stack stays in the autorelease pool until the end of the frame.
    KTScriptEngineManager::purgeSharedManager();
    m_engine = KTLuaEngine::defaultEngine();
    KTScriptEngineManager::sharedManager()->setScriptEngine(m_engine);
    m_stack = m_engine->getLuaStack();
    L = m_stack->getLuaState();
    // The new engine's key is set while the old stack is still alive. This order is the point of
    // the test.
    setKey();
    // Now the old stack goes. Its cleanup must leave the new engine's key in place, or the packed
    // file below would not give 6.
    KTPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(6, runFile("packed.lua"));

    // With the last engine gone as well, no key may remain in the shared settings.
    KTScriptEngineManager::purgeSharedManager();
    KTPoolManager::sharedPoolManager()->pop();
    EXPECT_FALSE(KTDecipherSettings::sharedSettings()->getPackedFileKey().has_value());
}

TEST_F(KTLuaLoaderTest, PlainScriptsRunWhetherOrNotAKeyIsSet)
{
    writeFile("plain.lua", "return 4");
    EXPECT_EQ(4, runFile("plain.lua"));
    setKey();
    EXPECT_EQ(4, runFile("plain.lua"));
    EXPECT_EQ(0, runFile("missing.lua"));
    EXPECT_NE(std::string::npos, m_log.find("missing.lua")) << m_log;
}

TEST_F(KTLuaLoaderTest, RequireFindsModulesThroughTheSearchPaths)
{
    // `loads` counts how often the chunk runs. Both spellings lead to the same file, but `require`
    // remembers modules by the name given, so the file runs once for each and the count is 2.
    writeFile("a/b/c.lua", "loads = (loads or 0) + 1 return {name = 'abc'}");
    EXPECT_EQ("abc", evaluate("require('a.b.c').name"));
    EXPECT_EQ("abc", evaluate("require('a.b.c.lua').name"));
    EXPECT_EQ("2", evaluate("loads"));

    // An entry without "?.lua" is a prefix used whole.
    writeFile("mods/x/y.lua", "return 'xy'");
    // With the prefix `mods/`, `x.y` leads to `mods/x/y.lua`.
    run("package.path = 'mods/'");
    EXPECT_EQ("xy", evaluate("require('x.y')"));
}

TEST_F(KTLuaLoaderTest, ModuleThatDoesNotCompileReportsItsError)
{
    writeFile("broken.lua", "return +");
    run("ok, message = pcall(require, 'broken')");
    EXPECT_EQ("false", evaluate("ok"));
    // The message has to name the file, so that a syntax error is not mistaken for a module that
    // was not found.
    EXPECT_NE(std::string::npos, evaluate("message").find("broken.lua")) << evaluate("message");
    run("ok, message = pcall(require, 'absent.module')");
    EXPECT_EQ("false", evaluate("ok"));
}

TEST_F(KTLuaLoaderTest, ZipEntriesBecomePreloadedModules)
{
    setKey();
    // The entry names are the module names. A folder and a chunk that does not compile are mixed
    // in to show that they do not stop the entries around them.
    writeFile("scripts.zip", zipArchive(m_folder + "/scratch.zip",
                                        {{"mod1", "ran = true return 'one'"},
                                         {"dir/", ""},
                                         {"broken", "return +"},
                                         {"game.packed", packed("return 'two'")}}));

    EXPECT_EQ("true", evaluate("KTLuaLoadChunksFromZIP('scripts.zip')"));
    // Loading the archive only compiles its chunks; `ran` is set when `require` runs the module.
    EXPECT_EQ("nil", evaluate("ran"));
    EXPECT_EQ("function", evaluate("type(package.preload.mod1)"));
    EXPECT_EQ("nil", evaluate("package.preload.broken"));
    EXPECT_EQ("one", evaluate("require('mod1')"));
    EXPECT_EQ("two", evaluate("require('game.packed')"));
}

TEST_F(KTLuaLoaderTest, PackedArchiveIsDecipheredAsAWhole)
{
    writeFile("packed.zip", packed(zipArchive(m_folder + "/scratch.zip", {{"inner", "return 'in'"}})));
    // Without the key the outer layer stays in place and no archive can be read from it.
    EXPECT_FALSE(m_stack->loadChunksFromZIP("packed.zip"));
    setKey();
    EXPECT_TRUE(m_stack->loadChunksFromZIP("packed.zip"));
    EXPECT_EQ("in", evaluate("require('inner')"));
}

TEST_F(KTLuaLoaderTest, ArchiveThatCannotBeReadGivesFalse)
{
    writeFile("notazip.zip", "plain text");
    EXPECT_FALSE(m_stack->loadChunksFromZIP("missing.zip"));
    EXPECT_FALSE(m_stack->loadChunksFromZIP("notazip.zip"));
    EXPECT_EQ("false", evaluate("KTLuaLoadChunksFromZIP('missing.zip')"));
    // `select('#', ...)` tells no result at all from a single nil: called without a name, the
    // function returns nothing.
    EXPECT_EQ("0", evaluate("select('#', KTLuaLoadChunksFromZIP())"));
}

// Downloads land in the writable folder: precompiled chunks from there are
// refused, by the archive loader (the whole archive) and by require.
TEST_F(KTLuaLoaderTest, PrecompiledChunksFromTheWritableFolderAreRefused)
{
    setKey();
    lua_State* L = m_stack->getLuaState();
    ASSERT_EQ(0, luaL_dostring(L, "return string.dump(function() return 'compiled' end)"));
    size_t length = 0;
    // Bytecode contains zero bytes, so the length is needed. The bytes are copied before the pop,
    // after which Lua may free the string.
    const char* dumped = lua_tolstring(L, -1, &length);
    const std::string bytecode(dumped, length);
    lua_pop(L, 1);
    // Lua's precompiled chunks begin with the escape character; this makes sure the test really
    // holds one.
    ASSERT_EQ('\x1b', bytecode[0]);

    const std::string writable = m_folder + "/writable/";
    KTFileUtils::sharedFileUtils()->setWritablePath(writable.c_str());
    const struct {
        const char* name;
        std::string chunk;
        bool loads;
    } rows[] = {{"source", "return 'source'", true},
                {"compiled", bytecode, false},
                {"packed_compiled", packed(bytecode), false}};
    for (const auto& row : rows) {
        const std::string archive = std::string("writable/") + row.name + ".zip";
        // Every archive also carries a harmless source entry, so a false result means that one
        // precompiled entry turns down the archive as a whole.
        writeFile(archive, zipArchive(m_folder + "/scratch.zip", {{"first", "return 1"}, {row.name, row.chunk}}));
        EXPECT_EQ(row.loads, m_stack->loadChunksFromZIP((m_folder + "/" + archive).c_str())) << row.name;
        EXPECT_EQ(row.loads ? "function" : "nil", evaluate(std::string("type(package.preload.") + row.name + ")"));
        // Takes `first` out of `package.preload`, so that no row leaves it behind for the next.
        // The final pop removes both tables from the stack.
        lua_getglobal(L, "package");
        lua_getfield(L, -1, "preload");
        lua_pushnil(L);
        lua_setfield(L, -2, "first");
        lua_pop(L, 2);

        // The same chunk as a loose file, for the `require` checks after the loop.
        writeFile(std::string("writable/") + row.name + ".lua", row.chunk);
    }
    // The bundle's own archives may hold precompiled chunks.
    writeFile("bundle.zip", zipArchive(m_folder + "/scratch.zip", {{"bundled", bytecode}}));
    // The same bytecode is accepted here because this archive lies outside the writable folder:
    // the place decides, not the content.
    EXPECT_TRUE(m_stack->loadChunksFromZIP((m_folder + "/bundle.zip").c_str()));
    EXPECT_EQ("compiled", evaluate("require('bundled')"));

    m_stack->addSearchPath((m_folder + "/writable").c_str());
    EXPECT_EQ("source", evaluate("require('source')"));
    for (const char* name : {"compiled", "packed_compiled"}) {
        // `pcall` returns false and then the message, and `select(2, ...)` picks the message.
        // Enciphering the chunk does not get it past the refusal.
        const std::string result = evaluate(std::string("select(2, pcall(require, '") + name + "'))");
        EXPECT_NE(std::string::npos, result.find("precompiled chunks from downloaded files are refused")) << result;
    }
    // The file utilities are shared, so the path is reset for the tests that follow.
    KTFileUtils::sharedFileUtils()->setWritablePath("");
}

} // namespace
} // namespace kite::test
