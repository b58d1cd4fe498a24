// A widget screen built by a script, run by the kite player headless: the
// screenshot it saves shows the solid-colour panel, the button's image and
// the filled half of the loading bar where the script put them.

#include "player/PlayerProcess.h"
#include "support/ImageWriters.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <filesystem>
#include <string>

namespace kite::test {
namespace {

using RGB = std::array<unsigned char, 3>;
constexpr RGB kPanel = {0, 0, 255};
constexpr RGB kButton = {255, 0, 0};
constexpr RGB kBar = {0, 255, 0};

void writeSolidPng(const std::string& path, int width, int height, const RGB& rgb)
{
    Pixels image{width, height, 4, Bytes(size_t(width) * height * 4)};
    for (size_t i = 0; i < image.data.size(); i += 4) {
        image.data[i] = rgb[0];
        image.data[i + 1] = rgb[1];
        image.data[i + 2] = rgb[2];
        image.data[i + 3] = 255;
    }
    writeFile(path, writePng(image, PNG_FORMAT_RGBA));
}

// The panel covers 0..200 x 0..120; the 20 x 20 button is centred on
// (50, 60); the 80 x 10 bar on (140, 60), half of it filled.
const char* const kScript = "local scene = KTScene:create()\n"
                            "local group = TouchGroup:create()\n"
                            "local panel = Layout:create()\n"
                            "panel:setAnchorPoint(ktp(0, 0)) panel:setSize(KTSize(200, 120))\n"
                            "panel:setBackGroundColorType(LAYOUT_COLOR_SOLID)\n"
                            "panel:setBackGroundColor(ktc3(0, 0, 255))\n"
                            "group:addWidget(panel)\n"
                            "local button = Button:create()\n"
                            "button:loadTextures('images/button.png', 'images/button.png', 'images/button.png')\n"
                            "button:setTouchEnabled(true) button:setPosition(ktp(50, 60))\n"
                            "button:addTouchEventListener(function(sender, event) end)\n"
                            "group:addWidget(button)\n"
                            "local bar = LoadingBar:create() bar:loadTexture('images/bar.png')\n"
                            "bar:setPercent(50) bar:setPosition(ktp(140, 60))\n"
                            "group:addWidget(bar)\n"
                            "scene:addChild(group)\n"
                            "KTDirector:sharedDirector():runWithScene(scene)\n";

void expectColour(const Pixels& shot, int x, int y, const RGB& rgb)
{
    constexpr int kTolerance = 3;
    // Screenshot rows run top to bottom; (x, y) is in points from the bottom left.
    const unsigned char* pixel = shot.at(x, shot.height - 1 - y);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(rgb[size_t(c)], pixel[c], kTolerance) << "channel " << c << " at (" << x << ", " << y << ")";
}

TEST(UIWidgetsScreenshot, ShowsThePanelTheButtonAndHalfTheBar)
{
    ScratchFolder scratch;
    const std::string game = scratch.file("game");
    std::filesystem::create_directories(game + "/scripts");
    std::filesystem::create_directories(game + "/images");
    writeSolidPng(game + "/images/button.png", 20, 20, kButton);
    writeSolidPng(game + "/images/bar.png", 80, 10, kBar);
    const std::string script = kScript;
    writeFile(game + "/scripts/main.lua", Bytes(script.begin(), script.end()));
    const std::string shotPath = scratch.file("shot.png");
    const std::string writable = scratch.file("writable");

    const PlayerResult result = runPlayer(
        {"--root", game, "--writable", writable, "--headless", "--frames", "2", "--screenshot", shotPath},
        writable + ".log");
    ASSERT_EQ(0, result.status) << result.output;
    const Pixels shot = readPngFile(shotPath);
    ASSERT_GT(shot.width, 200);
    ASSERT_GT(shot.height, 120);

    expectColour(shot, 10, 10, kPanel);
    expectColour(shot, 190, 110, kPanel);
    expectColour(shot, 50, 60, kButton);
    expectColour(shot, 43, 53, kButton);
    expectColour(shot, 105, 60, kBar);
    expectColour(shot, 135, 62, kBar);
    expectColour(shot, 145, 60, kPanel); // the bar's right half is cut
    expectColour(shot, 175, 60, kPanel);
    const RGB black = {0, 0, 0};
    expectColour(shot, 210, 60, black); // beside the panel
}

} // namespace
} // namespace kite::test
