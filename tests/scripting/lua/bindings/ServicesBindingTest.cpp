// The service modules from scripts: byte strings through the crypto
// functions and CZHelperFunc (exact lengths, clamped lengths, coroutines),
// and HTTP requests against a loopback server with a Lua listener.

#include "BindingTest.h"

#include "kite/scripting/lua/bindings/LuaServicesGlue.h"
#include "network/NetworkTestSupport.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <fstream>
#include <mutex>
#include <string>

namespace kite::test {
namespace {

// Helpers for the byte-string cases are loaded into the script state after the base has set it up.
// The function aes passes the real lengths of both strings, so zero bytes in them count.
class ServicesBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        // The extra parentheses in hex drop the second result of gsub, the number of replacements,
        // which would otherwise be returned as well. secret is 5 bytes long with two zeros inside,
        // so code that stops at a zero byte would lose most of it.
        run("function hex(s) return (string.gsub(s, '.', function(c) return string.format('%02x', string.byte(c)) end)) end\n"
            "zeros16 = string.rep('\\0', 16) key32 = string.rep('\\0', 32)\n"
            "secret = 'a\\0b\\0c' aes = function(s, k) return KTCrypto:encryptAES256(s, #s, k, #k) end");
    }
};

// AES output is padded to whole 16-byte blocks, and a full block is added when the text already
// fills one, so 16 bytes become 32. Keys are brought to 32 bytes: 'abcde' matches itself followed
// by 27 zero bytes, and 40 characters match their first 32. With a wrong key the padding may still
// look valid by chance, so that case asks only that no error is raised and the text differs.
TEST_F(ServicesBindingTest, CryptoByteStrings)
{
    // Lengths beyond the string are clamped, so 100 for 'abc' acts as 3, and negative ones give
    // nil. Base64 decoding stops at the newline and returns 'abc'. XXTEA turns 5 bytes into two
    // 4-byte words plus one for the length, 12 bytes in all; with the last word replaced,
    // decryption gives nil. MD5 reads its input only up to the first zero byte. The coroutine
    // cases check that results reach the calling coroutine's stack.
    const Expectation cases[] = {
        {"KTCrypto:getAES256KeyLength()", "32"},
        {"#aes(zeros16, key32)", "32"},
        {"string.sub(hex(aes(zeros16, key32)), 1, 32)", "dc95c078a2408989ad48a21492842087"},
        {"local c = aes(secret, 'k'); KTCrypto:decryptAES256(c, #c, 'k', 1) == secret", "true"},
        {"aes('text', 'abcde') == aes('text', 'abcde' .. string.rep('\\0', 27))", "true"},
        {"aes('text', string.rep('k', 40)) == aes('text', string.rep('k', 32))", "true"},
        {"local c = aes('attack at dawn', 'right'); local ok, p = pcall(KTCrypto.decryptAES256, KTCrypto, c, #c, 'wrong', 5); "
         "ok and p ~= 'attack at dawn'",
         "true"},
        {"KTCrypto:encryptAES256('abc', 100, 'k', 1) == KTCrypto:encryptAES256('abc', 3, 'k', 1)", "true"},
        {"KTCrypto:encryptAES256('abc', -1, 'k', 1)", "nil"},
        {"KTCrypto:encryptAES256('abc', 3, 'k', -1)", "nil"},
        {"KTCrypto:encodeBase64('a', 1)", "YQ=="},
        {"KTCrypto:encodeBase64('ab', 2)", "YWI="},
        {"KTCrypto:encodeBase64('abc', 3)", "YWJj"},
        {"KTCrypto:encodeBase64('abc', 9)", "YWJj"},
        {"KTCrypto:encodeBase64('', 0)", "nil"},
        {"KTCrypto:encodeBase64(secret, #secret) == 'YQBiAGM='", "true"},
        {"KTCrypto:decodeBase64('YQBiAGM=') == secret", "true"},
        {"KTCrypto:decodeBase64('YWJj\\nZGVm')", "abc"},
        {"KTCrypto:decodeBase64('')", "nil"},
        {"#KTCrypto:encryptXXTEA('hello', 5, 'key', 3)", "12"},
        {"local c = KTCrypto:encryptXXTEA('hello', 5, 'key', 3); KTCrypto:decryptXXTEA(c, #c, 'key', 3)", "hello"},
        {"local c = KTCrypto:encryptXXTEA('hello', 5, 'key', 3); c = string.sub(c, 1, 8) .. 'XXXX'; "
         "KTCrypto:decryptXXTEA(c, #c, 'key', 3)",
         "nil"},
        {"KTCrypto:MD5('', false)", "d41d8cd98f00b204e9800998ecf8427e"},
        {"KTCrypto:MD5('abc', false)", "900150983cd24fb0d6963f7d28e17f72"},
        {"hex(KTCrypto:MD5('abc', true))", "900150983cd24fb0d6963f7d28e17f72"},
        {"KTCrypto:MD5('ab\\0c', false) == KTCrypto:MD5('ab', false)", "true"},
        {"KTCrypto:MD5File('/no/such/file')", "nil"},
        {"CZHelperFunc:getFileData('/no/such/file')", "nil"},
        {"coroutine.wrap(function() return KTCrypto:MD5('abc', false) end)()", "900150983cd24fb0d6963f7d28e17f72"},
        {"coroutine.wrap(function() local c = aes(secret, 'k') return KTCrypto:decryptAES256(c, #c, 'k', 1) end)() == secret",
         "true"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
}

TEST_F(ServicesBindingTest, FilesAsByteStrings)
{
    ScratchFolder folder;
    const std::string path = folder.file("data.bin");
    std::ofstream(path, std::ios::binary) << std::string("x\0y\0z", 5);
    // The path is pasted into a single-quoted Lua literal, so it must not contain a quote or a
    // backslash.
    run("path = '" + path + "'");
    EXPECT_EQ("5", eval("#CZHelperFunc:getFileData(path)"));
    EXPECT_EQ("true", eval("CZHelperFunc:getFileData(path) == 'x\\0y\\0z'"));
    // Lua compares from left to right, so this reads (hash of file == hash of 'x') == false. It is
    // true when the hashes differ, which shows that the bytes after the first zero are hashed too.
    EXPECT_EQ("true", eval("KTCrypto:MD5File(path) == KTCrypto:MD5('x', false) == false"));
    EXPECT_EQ("32", eval("#KTCrypto:MD5File(path)"));
    // Opening and closing the stream is enough to create a file of zero bytes, which reads as nil
    // like a missing one.
    std::ofstream(folder.file("empty.bin"), std::ios::binary).close();
    EXPECT_EQ("nil", eval("CZHelperFunc:getFileData('" + folder.file("empty.bin") + "')"));
}

TEST_F(ServicesBindingTest, HTTPRequestsWithALuaListener)
{
    LoopbackServer<httplib::Server> server;
    std::mutex mutex;
    std::string posted;
    // The body has a zero byte in the middle, so its length and its text must differ on the Lua
    // side: 5 bytes, but only 'ab' as a string.
    server.server().Get("/binary", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string("ab\0cd", 5), "application/octet-stream");
    });
    // The handler runs on a server thread, so the body is stored under the mutex that the test
    // also takes to read it. The 404 is deliberate: an error status is still a completed request.
    server.server().Post("/post", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard<std::mutex> lock(mutex);
        posted = request.body;
        response.status = 404;
    });
    server.start();
    runFrame();
    // Progress events may come any number of times, so the listener returns early for them and
    // copies the response only from the final event.
    run("base = 'http://127.0.0.1:" + std::to_string(server.port()) + "'\n"
        "events = {} results = {}\n"
        "function listener(event)\n"
        "  events[#events + 1] = event.name\n"
        "  if event.name == 'inprogress' then assert(type(event.dlnow) == 'number') return end\n"
        "  local r = event.request\n"
        "  results.status = r:getResponseStatusCode() results.data = r:getResponseData()\n"
        "  results.length = r:getResponseDataLength() results.text = r:getResponseString()\n"
        "end\n"
        "KTNetwork:createHTTPRequest(listener, base .. '/binary')");
    // Before any event, events[0] is nil and the check is false; it turns true once the last event
    // heard is something other than 'inprogress'.
    auto finalHeard = [this] { return eval("events[#events] ~= nil and events[#events] ~= 'inprogress'") == "true"; };
    ASSERT_TRUE(runFramesUntil(finalHeard));
    EXPECT_EQ("completed", eval("events[#events]"));
    EXPECT_EQ("true", eval("results.data == 'ab\\0cd'"));
    EXPECT_EQ("5 ab 200", eval("results.length .. ' ' .. results.text .. ' ' .. results.status"));

    // Events must be emptied before the second request, or the 'completed' left from the first
    // would end the next wait at once.
    run("events = {} local r = KTHTTPRequest:createWithUrl(listener, base .. '/post', kKTHTTPRequestMethodPOST)\n"
        "r:setPOSTData('x\\0y') r:start()");
    ASSERT_TRUE(runFramesUntil(finalHeard));
    EXPECT_EQ("completed 404", eval("events[#events] .. ' ' .. results.status"));
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(posted, std::string("x\0y", 3)) << "the whole string is the body";
    }
    // Let the workers go before the engine does.
    for (int i = 0; i < 3; ++i)
        runFrame();
}

TEST_F(ServicesBindingTest, ByteCountsReachScriptsWhole)
{
    // What getResponseDataLength and a WebSocket message's length push:
    // past 2 GiB a count stays positive and exact (an int would wrap).
    lua_State* L = luaL_newstate();
    // 0x7FFFFFFF and 0x80000000 lie on either side of the signed 32-bit limit. 2^53 is the end of
    // the range in which a double holds every whole number exactly, and Lua numbers are compared
    // as doubles here.
    const size_t counts[] = {0, 5, 0x7FFFFFFFu, 0x80000000u, 3u * 1024 * 1024 * 1024, (size_t{1} << 53)};
    for (const size_t count : counts) {
        glue::pushLength(L, count);
        EXPECT_EQ(lua_tonumber(L, -1), static_cast<lua_Number>(count)) << count;
        EXPECT_GE(lua_tonumber(L, -1), 0) << count;
        // Popping after each count leaves the stack as it was, so index -1 refers to the value
        // just pushed in every round.
        lua_pop(L, 1);
    }
    lua_close(L);
    EXPECT_NE(errorOf("KTHTTPRequest.getResponseDataLength(nil)").find("getResponseDataLength"), std::string::npos);
}

TEST_F(ServicesBindingTest, HTTPRequestArgumentsAndConstants)
{
    // The listener must be a function: nil and a string are both refused while the arguments are
    // checked, before any request exists.
    EXPECT_NE(errorOf("KTHTTPRequest:createWithUrl(nil, 'http://127.0.0.1:1/')").find("error in function 'createWithUrl'"),
              std::string::npos);
    EXPECT_NE(errorOf("KTHTTPRequest:createWithUrl('text', 'http://127.0.0.1:1/')").find("error in function 'createWithUrl'"),
              std::string::npos);
    EXPECT_NE(errorOf("KTNetwork:createHTTPRequest(nil, 'x')").find("error in function 'createHTTPRequest'"),
              std::string::npos);
    // The expected text is the two methods, the deflate flag, the six states from idle to failed,
    // and last the state of a new request, which is idle.
    EXPECT_EQ("0 1 2 0 1 2 3 4 5 0", eval("kKTHTTPRequestMethodGET .. ' ' .. kKTHTTPRequestMethodPOST .. ' ' .. "
                                          "kKTHTTPRequestAcceptEncodingDeflate .. ' ' .. kKTHTTPRequestStateIdle .. ' ' .. "
                                          "kKTHTTPRequestStateCleared .. ' ' .. kKTHTTPRequestStateInProgress .. ' ' .. "
                                          "kKTHTTPRequestStateCompleted .. ' ' .. kKTHTTPRequestStateCancelled .. ' ' .. "
                                          "kKTHTTPRequestStateFailed .. ' ' .. "
                                          "KTHTTPRequest:createWithUrl(function() end, 'http://127.0.0.1:1/'):getState()"));
    // Before it is started, a request answers with empty strings rather than nil, so a script can
    // use the results without a check.
    EXPECT_EQ("true", eval("local r = KTHTTPRequest:createWithUrl(function() end, 'u'); "
                           "r:getRequestUrl() == '' and r:getResponseData() == '' and r:getResponseString() == ''"));
    EXPECT_NE(errorOf("KTHTTPRequest.getResponseData(nil)").find("getResponseData"), std::string::npos);
    drainPools();
}

TEST_F(ServicesBindingTest, WebSocketArgumentsAndMissingSelf)
{
    // The handler constants and the ready states both count from 0 to 3, hence '01230123'. A nil
    // self does not raise here: getReadyState gives -1, and close returns no values at all, which
    // select('#') shows as 0.
    const Expectation cases[] = {
        {"kWebSocketScriptHandlerOpen .. kWebSocketScriptHandlerMessage .. kWebSocketScriptHandlerClose .. "
         "kWebSocketScriptHandlerError .. kStateConnecting .. kStateOpen .. kStateClosing .. kStateClosed",
         "01230123"},
        {"WebSocket.getReadyState(nil)", "-1"},
        // The transport thread may have found the port closed already.
        {"(function(s) return s == kStateConnecting or s == kStateClosing or s == kStateClosed end)("
         "WebSocket:create('ws://127.0.0.1:1/'):getReadyState())",
         "true"},
        {"select('#', WebSocket.close(nil))", "0"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
    // Pairs a failing chunk with the function name its message must carry, which may differ from
    // the name called: sendTextMsg reports itself as sendStrMsg.
    struct Failure {
        const char* chunk;
        const char* function;
    };
    const Failure failures[] = {
        {"WebSocket:create({})", "create"},
        {"WebSocket:createByAProtocol('ws://127.0.0.1:1/', {})", "createByAProtocol"},
        {"WebSocket:createByProtocolArray('ws://127.0.0.1:1/', 'x')", "createByProtocolArray"},
        {"WebSocket:create('ws://127.0.0.1:1/'):sendTextMsg({})", "sendStrMsg"},
        {"WebSocket:create('ws://127.0.0.1:1/'):sendBinaryStringMsg()", "sendBinaryStringMsg"},
        {"WebSocket:create('ws://127.0.0.1:1/'):sendBinaryMsg('x', 1)", "sendBinaryMsg"},
        {"WebSocket:create('ws://127.0.0.1:1/'):registerScriptHandler(nil, 0)", "registerScriptHandler"},
        {"WebSocket:create('ws://127.0.0.1:1/'):unregisterScriptHandler('x')", "unregisterScriptHandler"},
    };
    // The search text includes the closing quote and full stop, so 'create' cannot be satisfied by
    // a message about 'createByAProtocol'.
    for (const Failure& f : failures)
        EXPECT_NE(errorOf(f.chunk).find(std::string("error in function '") + f.function + "'."), std::string::npos)
            << f.chunk;
    // Sockets collected here close without calling anything.
    lua_gc(L, LUA_GCCOLLECT, 0);
}

} // namespace
} // namespace kite::test
