// Engine objects reach scripts only through the tracked push, which cuts an
// object's userdata loose when the object dies (tolua.isnull then says so).
// A plain tolua_pushusertype of one leaves the script a pointer that outlives
// the object. The generator refuses bases and pointer results it does not
// know; this scan covers the generated modules and the hand-written glue.

#include "BindingTest.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

namespace kite::test {

namespace {

namespace fs = std::filesystem;

struct RawPush {
    std::string file;
    std::string type; ///< empty when the type is no string literal
};

std::vector<RawPush> rawPushesIn(const fs::path& folder)
{
    static const std::regex call(R"(\btolua_pushusertype\s*\(([^;]*)\);)");
    static const std::regex literal(R"re("(?:const )?([^"]+)"\s*$)re");
    std::vector<RawPush> pushes;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it) {
            std::smatch type;
            const std::string arguments = (*it)[1].str();
            const bool named = std::regex_search(arguments, type, literal);
            pushes.push_back({entry.path().filename().string(), named ? type[1].str() : std::string()});
        }
    }
    return pushes;
}

} // namespace

using UntrackedPushTest = BindingTest;

// Whether the registered type derives from KTObject, by tolua's table of
// ancestors (registry.tolua_super[metatable]).
static bool isEngineObjectType(lua_State* L, const std::string& type)
{
    lua_getfield(L, LUA_REGISTRYINDEX, "tolua_super");
    luaL_getmetatable(L, type.c_str());
    lua_rawget(L, -2);
    bool derived = false;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "KTObject");
        derived = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    return derived || type == "KTObject";
}

TEST_F(UntrackedPushTest, NoEngineObjectIsPushedRaw)
{
    std::vector<RawPush> pushes = rawPushesIn(KITE_LIBRARY_SOURCES);
    const std::vector<RawPush> generated = rawPushesIn(KITE_GENERATED_BINDINGS);
    ASSERT_FALSE(generated.empty()) << "no generated binding found in " << KITE_GENERATED_BINDINGS;
    pushes.insert(pushes.end(), generated.begin(), generated.end());
    for (const RawPush& push : pushes) {
        if (push.type.empty()) {
            // Only the binding runtime pushes types it is handed: values,
            // views and the tracked push itself.
            EXPECT_TRUE(push.file == "tolua_kite_support.h" || push.file == "tolua_kite_support.cpp")
                << push.file << " pushes a type that is no literal";
            continue;
        }
        EXPECT_FALSE(isEngineObjectType(L, push.type)) << push.file << " pushes the engine object " << push.type
                                                        << " raw";
    }
}

} // namespace kite::test
