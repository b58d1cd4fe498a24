// Text typed into the player's window as a user types it, on an X server of
// the test's own: Chinese composed with an input method (uim's XIM bridge
// with its pinyin table, started by the test), Russian and Greek from the
// keyboard layout without one, text pasted from the clipboard and the
// primary selection (xclip), and a field's text copied. xdotool presses the
// keys; the game's console reads the fields' UTF-8 text back from Lua. The
// tests skip only when Xvfb cannot start; the other programs come with
// tools/setup.

#include "player/PlayerProcess.h"
#include "player/WindowTestSupport.h"
#include "support/ImageWriters.h"
#include "support/ScratchFolder.h"
#include "support/ToolProcess.h"
#include "support/XvfbServer.h"

// GoogleTest first: Xlib's macros (None, Bool...) would break its templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

namespace kite::test {
namespace {

// A ui text field and an edit box; the console reaches them as globals.
constexpr const char* kTextGame = R"(
local scene = KTScene:create()
local layer = KTLayer:create()
scene:addChild(layer)
field = TextField:create()
field:setFontSize(24)
field:setPlaceHolder("name")
field:setPosition(ktp(200, 500))
layer:addChild(field)
box = KTEditBox:create(KTSize(300, 40), KTScale9Sprite:create())
box:setPosition(ktp(480, 200))
layer:addChild(box)
layer:addNodeEventListener(NODE_EVENT, function(event)
    if event.name == "enter" then print("ready") end
end)
KTDirector:sharedDirector():runWithScene(scene)
)";

/// The locale the input method serves Chinese in (tools/setup makes it).
constexpr const char* kChineseLocale = "zh_CN.UTF-8";

bool hasLocale(const char* name)
{
    const std::string previous = setlocale(LC_CTYPE, nullptr);
    const bool has = setlocale(LC_CTYPE, name) != nullptr;
    setlocale(LC_CTYPE, previous.c_str());
    return has;
}

class PlayerTextInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!XvfbServer::isInstalled() || m_server.display().empty())
            GTEST_SKIP() << "Xvfb cannot start here (tools/setup installs it)";
        for (const char* tool : {"xdotool", "xclip", "setxkbmap", "uim-xim"})
            ASSERT_TRUE(ToolProcess::isInstalled(tool)) << tool << " is missing: tools/setup installs it";
        m_display = XOpenDisplay(m_server.display().c_str());
        ASSERT_NE(nullptr, m_display);
    }

    void TearDown() override
    {
        if (m_console >= 0)
            close(m_console);
        if (m_player.pid > 0 && waitpid(m_player.pid, nullptr, WNOHANG) == 0) {
            kill(m_player.pid, SIGKILL);
            waitpid(m_player.pid, nullptr, 0);
        }
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }

    /// The X clients' environment.
    std::vector<std::string> onDisplay(std::vector<std::string> environment = {}) const
    {
        environment.push_back("DISPLAY=" + m_server.display());
        return environment;
    }

    /// Starts the game with its console, waits for its window and gives
    /// that the keyboard focus.
    void startGame(const std::vector<std::string>& environment)
    {
        const std::string game = m_scratch.file("game");
        std::filesystem::create_directories(game + "/scripts");
        writeFile(game + "/scripts/main.lua", Bytes(kTextGame, kTextGame + std::strlen(kTextGame)));
        int fds[2];
        ASSERT_EQ(0, pipe(fds));
        m_player = startPlayer(
            {"--root", game, "--writable", m_scratch.file("writable"), "--console", "--timeout", "120"},
            m_scratch.file("output.txt"), onDisplay(environment), fds[0]);
        close(fds[0]);
        m_console = fds[1];
        ASSERT_TRUE(waitFor([this] { return outputOf(m_player).find("ready") != std::string::npos; }, 60))
            << outputOf(m_player);
        ASSERT_TRUE(waitFor([this] { return (m_window = findWindow(m_display, "Kite")) != 0; }, 10));
        xdotool({"windowfocus", "--sync", std::to_string(m_window)});
    }

    /// Runs a line of Lua in the game.
    void run(const std::string& line)
    {
        const std::string text = line + "\n";
        ASSERT_EQ(static_cast<ssize_t>(text.size()), write(m_console, text.data(), text.size()));
    }

    /// The value of a Lua expression in the game, as text.
    std::string ask(const std::string& expression)
    {
        const std::string tag = "answer " + std::to_string(++m_questions) + " [";
        run("print('" + tag + "' .. tostring(" + expression + ") .. ']')");
        std::string answer;
        waitFor(
            [&] {
                const std::string output = outputOf(m_player);
                const size_t start = output.find(tag);
                const size_t end = start == std::string::npos ? start : output.find("]\n", start);
                if (end == std::string::npos)
                    return false;
                answer = output.substr(start + tag.size(), end - start - tag.size());
                return true;
            },
            20);
        return answer;
    }

    /// Whether the expression comes to that value within 20 s (keys and
    /// pastes arrive a few frames after they are sent).
    bool becomes(const std::string& expression, const std::string& expected)
    {
        std::string last;
        const bool reached = waitFor([&] { return (last = ask(expression)) == expected; }, 20);
        if (!reached)
            ADD_FAILURE() << expression << " is [" << last << "], not [" << expected << "]\n" << outputOf(m_player);
        return reached;
    }

    void xdotool(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv = {"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_EQ(0, ToolProcess::run(argv, onDisplay()));
    }
    void type(const std::string& text) { xdotool({"type", "--delay", "40", text}); }

    /// Waits until some client owns the selection (any but `not`).
    bool owned(const char* selection, unsigned long notBy = None)
    {
        const Atom atom = XInternAtom(m_display, selection, False);
        return waitFor(
            [&] {
                const Window owner = XGetSelectionOwner(m_display, atom);
                return owner != None && owner != notBy;
            },
            10);
    }
    /// Waits until the game's window owns the selection.
    bool ownedByTheGame(const char* selection)
    {
        const Atom atom = XInternAtom(m_display, selection, False);
        return waitFor([&] { return XGetSelectionOwner(m_display, atom) == m_window; }, 10);
    }

    ScratchFolder m_scratch;
    XvfbServer m_server;
    Display* m_display = nullptr;
    PlayerProcess m_player;
    unsigned long m_window = 0;
    int m_console = -1;
    int m_questions = 0;
};

TEST_F(PlayerTextInputTest, ChineseComposedWithAnInputMethodLandsInATextFieldAndAnEditBox)
{
    ASSERT_TRUE(hasLocale(kChineseLocale)) << "the " << kChineseLocale << " locale is missing: tools/setup makes it";
    const std::vector<std::string> chinese = {std::string("LC_ALL=") + kChineseLocale};
    ToolProcess inputMethod({"uim-xim", "--engine=py"}, onDisplay(chinese));
    ASSERT_TRUE(owned("@server=uim")) << "uim-xim did not start";
    startGame({"XMODIFIERS=@im=uim", chinese[0]});
    EXPECT_NE(outputOf(m_player).find("input method @im=uim, composition in the window"), std::string::npos)
        << outputOf(m_player);

    run("field:attachWithIME()");
    xdotool({"key", "shift+space"}); // the method's own switch from direct input to pinyin
    // "zhong" composes: its first choice shows, but it is no text yet.
    type("zhong");
    ask("0"); // the keys have been handled
    EXPECT_EQ(ask("field:getStringValue()"), "");
    // The next syllable commits it; Space picks its second choice, Return commits that.
    type("wen");
    xdotool({"key", "space", "Return"});
    EXPECT_TRUE(becomes("field:getStringValue()", "\xE4\xB8\xAD\xE6\x96\x87")); // 中文

    run("box:openKeyboard()");
    type("zhong");
    // The edit box shows the composition while it is under way.
    EXPECT_TRUE(becomes("box:getText()", "\xE4\xB8\xAD"));
    type("wen");
    xdotool({"key", "space", "Return"});
    EXPECT_TRUE(becomes("box:getText()", "\xE4\xB8\xAD\xE6\x96\x87"));
    xdotool({"key", "BackSpace"});
    EXPECT_TRUE(becomes("box:getText()", "\xE4\xB8\xAD"));
}

TEST_F(PlayerTextInputTest, WithoutAnInputMethodKeysGiveTheLayoutsTextAsUtf8)
{
    // The session names a method that is not running: the layout still types.
    startGame({"XMODIFIERS=@im=uim"});
    ASSERT_EQ(0, ToolProcess::run({"setxkbmap", "ru"}, onDisplay()));
    run("field:attachWithIME()");
    type("\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"); // привет
    EXPECT_TRUE(becomes("field:getStringValue()", "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"));

    ASSERT_EQ(0, ToolProcess::run({"setxkbmap", "gr"}, onDisplay()));
    run("box:openKeyboard()");
    type("\xCE\xB1\xCE\xB2\xCE\xB3"); // αβγ
    EXPECT_TRUE(becomes("box:getText()", "\xCE\xB1\xCE\xB2\xCE\xB3"));
}

TEST_F(PlayerTextInputTest, PastesArriveWholeAndCopiesTakeAFieldsTextButNotAPasswords)
{
    startGame({});
    run("field:attachWithIME()");
    // Outside the Basic Multilingual Plane too (an emoji, a musical symbol).
    const std::string copied = "\xE7\xB2\x98\xE8\xB4\xB4 \xF0\x9F\x98\x80 paste";
    ToolProcess clipboard({"xclip", "-quiet", "-selection", "clipboard"}, onDisplay(), copied);
    ASSERT_TRUE(owned("CLIPBOARD"));
    xdotool({"key", "ctrl+v"});
    EXPECT_TRUE(becomes("field:getStringValue()", copied));

    ToolProcess primary({"xclip", "-quiet", "-selection", "primary"}, onDisplay(), " \xF0\x9D\x84\x9E\n");
    ASSERT_TRUE(owned("PRIMARY"));
    xdotool({"mousemove", "--window", std::to_string(m_window), "100", "100", "click", "2"});
    EXPECT_TRUE(becomes("field:getStringValue()", copied + " \xF0\x9D\x84\x9E")) << "the line break is dropped";

    xdotool({"key", "ctrl+c"});
    ASSERT_TRUE(ownedByTheGame("CLIPBOARD"));
    ToolProcess reader({"xclip", "-o", "-selection", "clipboard"}, onDisplay());
    EXPECT_EQ(0, reader.wait(20));
    EXPECT_EQ(reader.output(), copied + " \xF0\x9D\x84\x9E");

    ToolProcess other({"xclip", "-quiet", "-selection", "clipboard"}, onDisplay(), "other");
    ASSERT_TRUE(owned("CLIPBOARD", m_window));
    run("field:setPasswordEnabled(true)");
    ask("0");
    xdotool({"key", "ctrl+c"});
    ask("0");
    ToolProcess after({"xclip", "-o", "-selection", "clipboard"}, onDisplay());
    EXPECT_EQ(0, after.wait(20));
    EXPECT_EQ(after.output(), "other") << "a password is not copied";
}

TEST_F(PlayerTextInputTest, ALongPasteArrivesInPiecesAndATooLongOneIsDropped)
{
    startGame({});
    run("field:attachWithIME()");
    // Over xclip's piece size (about 1 MB here): the owner sends it in pieces.
    std::string longText;
    for (int i = 0; i < 400000; ++i)
        longText += "\xE4\xB8\xAD";
    longText += "\xF0\x9F\x98\x80";
    ToolProcess clipboard({"xclip", "-quiet", "-selection", "clipboard"}, onDisplay(), longText);
    ASSERT_TRUE(owned("CLIPBOARD"));
    xdotool({"key", "ctrl+v"});
    const std::string length = std::to_string(longText.size());
    EXPECT_TRUE(becomes("#field:getStringValue()", length));
    EXPECT_EQ(ask("field:getStringValue():sub(-7)"), "\xE4\xB8\xAD\xF0\x9F\x98\x80");

    // Past 4 MiB the paste is dropped whole, not cut.
    const Window first = XGetSelectionOwner(m_display, XInternAtom(m_display, "CLIPBOARD", False));
    ToolProcess tooLong({"xclip", "-quiet", "-selection", "clipboard"}, onDisplay(), std::string(5 << 20, 'x'));
    ASSERT_TRUE(owned("CLIPBOARD", first));
    xdotool({"key", "ctrl+v"});
    EXPECT_TRUE(waitFor([&] { return outputOf(m_player).find("larger than 4194304 bytes") != std::string::npos; }, 20))
        << outputOf(m_player);
    EXPECT_EQ(ask("#field:getStringValue()"), length);
}

} // namespace
} // namespace kite::test
