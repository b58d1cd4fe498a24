/*
 * Checks how project settings are brought to one normal form and how the player's command line
 * becomes options. The path tests set fields of a ProjectConfig, call normalize() and compare the
 * rewritten strings, in which folders end in a slash and paths inside the project start with
 * $PROJDIR. The option tests pass argument lists to parse(), first for acceptance alone and then
 * for the values stored.
 */
#include "app/PlayerOptions.h"
#include "app/ProjectConfig.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kite;

namespace {

// normalize() is not called here: a new object already holds its script path in the $PROJDIR form.
TEST(ProjectConfigTest, DefaultsAreNormalised)
{
    ProjectConfig config;
    EXPECT_EQ(config.m_sScriptFile, "$PROJDIR/scripts/main.lua");
    EXPECT_EQ(config.m_tFrameSize.width, 960);
    EXPECT_EQ(config.m_tFrameSize.height, 640);
    EXPECT_EQ(config.m_fFrameScale, 1.0f);
    EXPECT_TRUE(config.m_bShowConsole && config.m_bLoadPrecompiledFramework && config.m_bWriteDebugLogToFile);
}

TEST(ProjectConfigTest, PathsBecomeRelativeToTheProject)
{
    ProjectConfig config;
    config.m_sProjectDir = "C:\\work\\game";
    config.m_sScriptFile = "src\\main.lua";
    // Entries are handled one by one: the absolute one only gains a slash, the relative "res"
    // becomes "$PROJDIR/res/", and the one already starting with $PROJDIR is not prefixed again.
    config.m_sSearchPath = "/abs/elsewhere;res;$PROJDIR/lib";
    config.m_sWritablePath = "";
    config.normalize();
    EXPECT_EQ(config.m_sProjectDir, "C:/work/game/");
    EXPECT_EQ(config.m_sScriptFile, "$PROJDIR/src/main.lua");
    EXPECT_EQ(config.m_sSearchPath, "/abs/elsewhere/;$PROJDIR/res/;$PROJDIR/lib/");

    // The same object is normalised a second time, now with absolute paths below the project
    // folder, which are shortened to $PROJDIR.
    config.m_sProjectDir = "/work/game";
    config.m_sWritablePath = "/work/game/save";
    config.m_sScriptFile = "/work/game/scripts/main.lua";
    config.normalize();
    EXPECT_EQ(config.m_sWritablePath, "$PROJDIR/save/");
    EXPECT_EQ(config.m_sScriptFile, "$PROJDIR/scripts/main.lua");
}

// The program's name comes first in args, as in a real argv.
struct OptionCase
{
    std::vector<const char*> args;
    bool ok;
};

TEST(PlayerOptionsTest, CommandLine)
{
    const OptionCase cases[] = {
        {{"kite"}, true},
        {{"kite", "--root", "g", "--writable", "w", "--headless", "--frames", "30", "--screenshot", "o.png"}, true},
        {{"kite", "--frames"}, false},
        {{"kite", "--frames", "-1"}, false},
        {{"kite", "--frames", "12x"}, false},
        {{"kite", "--frames", "99999999999"}, false},
        {{"kite", "--root", ""}, false},
        {{"kite", "--fullscreen"}, false},
        {{"kite", "--timeout", "2.5"}, true},
        {{"kite", "--timeout", "0"}, false},
        {{"kite", "--timeout", "-3"}, false},
        {{"kite", "--timeout", "nan"}, false},
        {{"kite", "--timeout", "inf"}, false},
        {{"kite", "--timeout", "5s"}, false},
        {{"kite", "--timeout"}, false},
        {{"kite", "--input", "taps.txt"}, true},
        {{"kite", "--input"}, false},
    };
    for (const OptionCase& c : cases) {
        PlayerOptions options;
        std::string error;
        // parse() takes char**, so the const is cast away from string literals; it must not write
        // through these pointers.
        std::vector<char*> argv;
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        EXPECT_EQ(options.parse(static_cast<int>(argv.size()), argv.data(), error), c.ok)
            << (c.args.size() > 1 ? c.args[1] : "") << " " << error;
    }
    PlayerOptions options;
    std::string error;
    const char* args[] = {"kite", "--headless", "--frames", "30", "--root", "g", "--timeout", "2.5"};
    ASSERT_TRUE(options.parse(8, const_cast<char**>(args), error));
    EXPECT_EQ(options.timeout, 2.5);
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.frames, 30);
    EXPECT_EQ(options.root, "g");
    // The defaults, -1 frames and a timeout of 0, are values the table above shows refused on the
    // command line, so they cannot be mistaken for given ones.
    EXPECT_EQ(PlayerOptions().frames, -1);
    EXPECT_EQ(PlayerOptions().timeout, 0);
}

} // namespace
