// A recorded input file drives a headless game through the window's paths:
// a tap on a menu item, a tap on a ui Button, a drag, typed text and keys,
// keypad keys and accelerometer samples, each seen by the game's own
// handlers; a malformed file stops the player before the game starts.

#include "player/PlayerProcess.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kite::test {
namespace {

// On the 960 x 640 window (GL y up): a menu item over 60..140 x 80..120, a
// ui Button over 270..330 x 80..120, a 50 x 50 box at (500, 300) that
// follows a drag that begins on it, and a text field that has the keyboard.
// The keypad's menu key prints what the field holds. The scene offers a
// touch to its touchable nodes top-most first, and a node that swallows
// takes every touch inside its box: the ui layer, which spans the screen,
// lets the others have theirs.
constexpr const char* kReplayGame = R"(
local scene = KTScene:create()
local layer = KTLayer:create()
scene:addChild(layer)

local item = KTMenuItem:create()
item:setContentSize(KTSize(80, 40))
item:setPosition(100, 100)
item:addNodeEventListener(MENU_ITEM_CLICKED_EVENT, function() print("menu item clicked") end)
local menu = KTMenu:createWithItem(item)
menu:setPosition(0, 0)
layer:addChild(menu)

local group = TouchGroup:create()
local button = Button:create()
button:ignoreContentAdaptWithSize(false)
button:setSize(KTSize(60, 40))
button:setTouchEnabled(true)
button:setPosition(ktp(300, 100))
button:addTouchEventListener(function(sender, event)
    if event == TOUCH_EVENT_ENDED then print("button touch ended") end
end)
group:addWidget(button)
group:setTouchSwallowEnabled(false)
scene:addChild(group)

-- A plain node: a layer's touch box is the whole screen.
local box = KTNode:create()
box:setContentSize(KTSize(50, 50))
box:setPosition(500, 300)
layer:addChild(box)
local grab
box:setTouchEnabled(true)
box:addNodeEventListener(NODE_TOUCH_EVENT, function(event)
    if event.name == "began" then
        local x, y = box:getPosition()
        grab = {x - event.x, y - event.y}
        return true
    elseif event.name == "moved" then
        box:setPosition(event.x + grab[1], event.y + grab[2])
    elseif event.name == "ended" then
        local x, y = box:getPosition()
        print(string.format("box dropped at %.0f %.0f", x, y))
    end
end)

local field = KTTextFieldTTF:textFieldWithPlaceHolder("name", "Arial", 20)
field:setPosition(480, 600)
layer:addChild(field)

layer:setKeypadEnabled(true)
layer:addNodeEventListener(KEYPAD_EVENT, function(event)
    print("keypad " .. event.key)
    if event.key == "menu" then print("field holds [" .. field:getString() .. "]") end
end)
layer:setAccelerometerEnabled(true)
layer:addNodeEventListener(ACCELERATE_EVENT, function(event)
    print(string.format("accel %.2f %.2f %.2f", event.x, event.y, event.z))
end)
layer:addNodeEventListener(NODE_EVENT, function(event)
    if event.name == "enter" then field:attachWithIME() end
end)
KTDirector:sharedDirector():runWithScene(scene)
)";

// The text field's font lookup leaves fontconfig's own leaks, which the
// player cannot free: the Lua tests' suppressions hold them.

// Window pixels, origin top left: the item at (100, 540), the button at
// (300, 540), the box's middle at (525, 315).
constexpr const char* kInput = R"(# frame  event  arguments
10 touch began 1 100 540
11 touch ended 1 100 540
20 touch began 3 300 540
21 touch ended 3 300 540
30 touch began 1 525 315
31 touch moved 1 545 315
32 touch moved 1 585 295      # 60 right, 20 up in all
33 touch ended 1 585 295
40 text "h\u00e9llo"
41 key BackSpace
42 text "o \"1\""
50 keypad back
51 keypad menu
60 accel 0.25 -0.5 1
)";

class InputReplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_scratch.file("game/scripts"));
        std::ofstream(m_scratch.file("game/scripts/main.lua")) << kReplayGame;
    }

    PlayerResult run(const std::string& input)
    {
        std::ofstream(m_scratch.file("input.txt")) << input;
        return runPlayer({"--root", m_scratch.file("game"), "--writable", m_scratch.file("writable"), "--headless",
                          "--frames", "70", "--screenshot", m_scratch.file("shot.png"), "--input",
                          m_scratch.file("input.txt")},
                         m_scratch.file("output.txt"), {systemLeakSuppressions()});
    }

    ScratchFolder m_scratch;
};

TEST_F(InputReplayTest, TheGameSeesEveryRecordedEvent)
{
    std::string input = kInput;
    // The file is UTF-8: the escape above only keeps this source ASCII.
    input.replace(input.find("\\u00e9"), 6, "\xC3\xA9");
    const PlayerResult result = run(input);
    EXPECT_EQ(result.status, 0) << result.output;
    const std::vector<std::string> expected = {
        "menu item clicked",
        "button touch ended",
        "box dropped at 560 320",
        "keypad back",
        "keypad menu",
        "field holds [h\xC3\xA9llo \"1\"]",
        "accel 0.25 -0.50 1.00",
    };
    size_t at = 0;
    for (const std::string& line : expected) {
        const size_t found = result.output.find(line, at);
        EXPECT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << result.output;
        if (found != std::string::npos)
            at = found;
    }
    EXPECT_EQ(result.output.find("menu item clicked", result.output.find("menu item clicked") + 1),
              std::string::npos)
        << "one tap, one click";
}

TEST_F(InputReplayTest, AMalformedLineStopsThePlayerWithStatusTwo)
{
    const PlayerResult result = run("10 touch began 1 100 540\n\n12 touch ended 2 100 540\n");
    EXPECT_EQ(result.status, 2) << result.output;
    EXPECT_NE(result.output.find("input.txt: line 3: finger 2 is not down"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("menu item clicked"), std::string::npos) << result.output;
    EXPECT_FALSE(std::filesystem::exists(m_scratch.file("shot.png")));
}

TEST_F(InputReplayTest, AMissingFileStopsThePlayerWithStatusTwo)
{
    const PlayerResult result
        = runPlayer({"--root", m_scratch.file("game"), "--headless", "--input", m_scratch.file("none.txt")},
                    m_scratch.file("output.txt"));
    EXPECT_EQ(result.status, 2) << result.output;
    EXPECT_NE(result.output.find("none.txt: no such file"), std::string::npos) << result.output;
}

} // namespace
} // namespace kite::test
