/*
 * Base fixture that owns one Lua state for the length of a test. Derived fixtures add their own
 * setup in their constructors, after the helpers here are defined, and tests go through run, which
 * turns a Lua error into a string. The stack is expected to be empty between calls.
 */
#pragma once
// A plain Lua state with the standard libraries and the preloaded modules,
// plus a few Lua helpers for byte strings, encoders and expected errors.

#include "kite/scripting/lua/lua_extensions/KTLuaExtensions.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

class LuaTestState : public ::testing::Test {
protected:
    LuaTestState()
    {
        m_L = luaL_newstate();
        luaL_openlibs(m_L);
        luaopen_lua_extensions(m_L);
        EXPECT_EQ(lua_gettop(m_L), 0) << "the preload left values on the stack";
        EXPECT_EQ(run(kHelpers), "");
    }

    ~LuaTestState() override { lua_close(m_L); }

    /// Runs the chunk (named "test"); returns "" or the error message.
    std::string run(const std::string& source)
    {
        std::string error;
        // Compiling and running fail alike, with one error value on the stack, so a single branch
        // handles both. The explicit size lets a chunk contain zero bytes.
        if (luaL_loadbuffer(m_L, source.data(), source.size(), "=test") != 0 || lua_pcall(m_L, 0, 0, 0) != 0) {
            const char* message = lua_tostring(m_L, -1);
            // The text is copied before the pop, because Lua owns the pointer. An error value that
            // is neither string nor number gives null, and the placeholder keeps it from passing
            // as success.
            error = message ? message : "(error without message)";
            lua_pop(m_L, 1);
        }
        EXPECT_EQ(lua_gettop(m_L), 0);
        return error;
    }

    lua_State* m_L;

private:
    // The outer parentheses in bytes drop gsub's second result, the match count. expect_eq raises
    // at level 2, so the message carries the line of the failed check, not of the helper.
    static constexpr const char* kHelpers = R"lua(
        -- "01 0A" <-> "\1\10"
        function hex(s)
            local out = {}
            for i = 1, #s do out[i] = string.format("%02X", s:byte(i)) end
            return table.concat(out, " ")
        end
        function bytes(h)
            return (h:gsub(" ", ""):gsub("%x%x", function(x) return string.char(tonumber(x, 16)) end))
        end
        -- What an encoder writes through its write function, and how often.
        function written(encoder, ...)
            local out = {}
            encoder(function(s) out[#out + 1] = s end, ...)
            return table.concat(out), #out
        end
        function expect_error(expected, f, ...)
            local ok, err = pcall(f, ...)
            assert(not ok, "expected the error " .. expected)
            assert(string.find(err, expected, 1, true), "got: " .. tostring(err))
        end
        function expect_eq(expected, actual, what)
            if expected ~= actual then
                error(string.format("%s: expected %s, got %s", what or "value",
                                    tostring(expected), tostring(actual)), 2)
            end
        end
    )lua";
};
