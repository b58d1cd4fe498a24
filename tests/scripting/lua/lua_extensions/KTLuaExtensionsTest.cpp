/*
 * Checks the modules a Lua state offers to require, first that their loaders are registered and
 * then that several of them do real work. The later tests load modules through require, so they
 * depend on the registrations the first one lists.
 */
#include "LuaTestState.h"

using LuaExtensions = LuaTestState;

TEST_F(LuaExtensions, PreloadsEveryModuleUnderItsName)
{
    // require looks in package.preload before it searches a path. The "@" in a chunk's source
    // marks a file name, which Lua then shows in error messages.
    EXPECT_EQ(run(R"lua(
        local names = {"cjson", "zlib", "pack", "socket.core", "mime.core", "lfs", "lsqlite3",
                       "ltn12", "mime", "socket.ftp", "socket.headers", "socket.http", "socket.mbox",
                       "socket.smtp", "socket.tp", "socket.url", "socket"}
        for _, name in ipairs(names) do
            expect_eq("function", type(package.preload[name]), name)
        end
        -- the script modules are the embedded chunks, not files found on a path
        expect_eq("@socket.lua", debug.getinfo(package.preload.socket, "S").source)
        expect_eq("@socket/http.lua", debug.getinfo(package.preload["socket.http"], "S").source)
    )lua"), "");
}

TEST_F(LuaExtensions, DebianModulesWork)
{
    // "finish" ends the deflate stream, so the output is complete and can be inflated in one call.
    // The parentheses around the inflate and b64 calls keep just the first result; further ones
    // would reach expect_eq as extra arguments.
    EXPECT_EQ(run(R"lua(
        local cjson = require "cjson"
        local decoded = cjson.decode(cjson.encode({name = "kite", list = {1, 2, 3}}))
        expect_eq("kite", decoded.name) expect_eq(3, decoded.list[3])

        local zlib = require "zlib"
        local text = string.rep("kite ", 100)
        local compressed = zlib.deflate()(text, "finish")
        assert(#compressed < #text)
        expect_eq(text, (zlib.inflate()(compressed)))

        local lfs = require "lfs"
        expect_eq("directory", lfs.attributes("/", "mode"))

        local mime = require "mime"
        expect_eq("aGk=", (mime.b64("hi")))
        local url = require "socket.url"
        expect_eq("example.org", url.parse("http://example.org/a?b").host)
        assert(type(require("socket.http").request) == "function")
    )lua"), "");
}

TEST_F(LuaExtensions, SocketTalksOverLoopback)
{
    // Port 0 lets the system pick a free port, which getsockname then reports. One thread can play
    // both sides because the listening socket queues the connection until accept is called. The
    // timeouts turn a stall into a failure instead of a hang, and "*l" strips the newline that was
    // sent.
    EXPECT_EQ(run(R"lua(
        local socket = require "socket"
        assert(type(socket.gettime()) == "number")
        local server = assert(socket.bind("127.0.0.1", 0))
        local _, port = server:getsockname()
        server:settimeout(2)
        local client = assert(socket.tcp())
        client:settimeout(2)
        assert(client:connect("127.0.0.1", port))
        local peer = assert(server:accept())
        peer:settimeout(2)
        assert(client:send("ping\n"))
        expect_eq("ping", (peer:receive("*l")))
        peer:close() client:close() server:close()
    )lua"), "");
}
