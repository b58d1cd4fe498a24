// A scene whose game objects hold a sprite and a UI layout draws both where
// the game objects place them, from JSON and from the .csb twin.

#include "editor-support/studio/SceneTestSupport.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

using test::kRed;
using test::kGreen;
using test::kClear;

using SceneRenderingTest = test::SceneTest;

// Loads one scene in both forms, renders each and probes single pixels inside and just outside the
// two shapes. The frames are kept in an array indexed by the form, 0 for JSON and 1 for the twin,
// because the last check compares them after the loop.
TEST_F(SceneRenderingTest, SpritesAndLayoutsDrawWhereTheirGameObjectsStand)
{
    plainFile("green.png", 8, 8, kGreen);
    writeLayout("ui/panel.json",
                test::layoutJson(test::widgetJson("Panel", R"("width": 20, "height": 10, "bgColorR": 255,
                    "bgColorG": 0, "bgColorB": 0, "bgColorOpacity": 255, "colorType": 1)")));
    const std::string sprite = test::gameObject({R"("x": 16)", R"("y": 16)"}, "",
                                                test::renderComponent("KTSprite", test::fileData("green.png")));
    // Names the .csb layout in both scene forms, so the form of the scene file doesn't decide
    // which panel file is asked for.
    const std::string layout = test::gameObject({R"("x": 40)", R"("y": 40)"}, "",
                                                test::renderComponent("GUIComponent", test::fileData("ui/panel.csb")));
    writeLayout("scene.json", test::sceneJson({}, sprite + "," + layout));
    test::GLImage frames[2];
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "csb" : "json");
        KTNode* root = readScene("scene.json", binary);
        ASSERT_NE(root, nullptr);
        // Takes out the scene of the previous pass; otherwise the second frame would show both and
        // could hide a twin that draws nothing.
        scene->removeAllChildren();
        scene->addChild(root);
        frames[binary] = frameOf([&] { scene->visit(); });
        const test::GLImage& frame = frames[binary];
        // The sprite is centred on 16,16 and covers 12 to 20 both ways, so 13 and 18 hit it and 22
        // misses.
        EXPECT_TRUE(test::pixelNear(frame, 16, 16, kGreen));
        EXPECT_TRUE(test::pixelNear(frame, 13, 13, kGreen));
        EXPECT_TRUE(test::pixelNear(frame, 18, 18, kGreen));
        EXPECT_TRUE(test::pixelNear(frame, 22, 16, kClear)) << "right of the sprite";
        // The panel starts at 40,40 with its lower left corner and reaches 60,50.
        EXPECT_TRUE(test::pixelNear(frame, 42, 42, kRed));
        EXPECT_TRUE(test::pixelNear(frame, 58, 48, kRed));
        EXPECT_TRUE(test::pixelNear(frame, 50, 53, kClear)) << "above the panel";
        EXPECT_TRUE(test::pixelNear(frame, 37, 45, kClear)) << "left of the panel";
        EXPECT_TRUE(test::pixelNear(frame, 2, 60, kClear));
    }
    EXPECT_TRUE(test::imagesNear(frames[1], frames[0], 0, "twin"));
}

} // namespace
} // namespace kite
