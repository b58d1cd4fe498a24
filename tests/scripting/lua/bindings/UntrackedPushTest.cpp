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

// The binding runtime defines the push (and its tolua.cast uses it), and
// toluafix_pushusertype hands every value push to it: the scan is about
// everything else.
bool definesThePush(const fs::path& path)
{
    return path.generic_string().find("/scripting/tolua/") != std::string::npos
        || path.filename() == "tolua_fix.cpp";
}

std::vector<RawPush> rawPushesIn(const fs::path& folder)
{
    static const std::regex call(R"(\btolua_pushusertype\s*\(([^;]*)\);)");
    static const std::regex literal(R"re("(?:const )?([^"]+)"\s*$)re");
    std::vector<RawPush> pushes;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h") || definesThePush(entry.path()))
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

// Every push of a userdata goes through toluafix_pushusertype (engine
// objects through the tracked push on top of it).
TEST_F(UntrackedPushTest, NothingIsPushedRaw)
{
    std::vector<RawPush> pushes = rawPushesIn(KITE_LIBRARY_SOURCES);
    const std::vector<RawPush> generated = rawPushesIn(KITE_GENERATED_BINDINGS);
    pushes.insert(pushes.end(), generated.begin(), generated.end());
    for (const RawPush& push : pushes)
        ADD_FAILURE() << push.file << " pushes " << (push.type.empty() ? "a value" : push.type)
                      << " with the stock tolua_pushusertype";
}

// The scan sees the generated modules: a value push there is written the
// checked way.
TEST_F(UntrackedPushTest, TheScanReadsTheGeneratedModules)
{
    static const std::regex checked(R"(\btoluafix_pushusertype\s*\()");
    bool found = false;
    for (const auto& entry : fs::recursive_directory_iterator(KITE_GENERATED_BINDINGS)) {
        if (found || !entry.is_regular_file() || entry.path().extension() != ".cpp")
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        found = std::regex_search(source, checked);
    }
    EXPECT_TRUE(found) << "no checked push found in " << KITE_GENERATED_BINDINGS;
}

} // namespace kite::test
