// A layout read from JSON and from its .csb twin draws the same pixels, each
// widget where its options put it.

#include "editor-support/studio/StudioTestSupport.h"

namespace kite {
namespace {

using StudioLayoutRenderingTest = test::StudioTest;
using test::resourceJson;
using test::widgetJson;

using test::kRed;
using test::kGreen;
using test::kBlue;

// Each probe point follows from the geometry, with y pointing up. The 12 x 8 image centred at (16,
// 16) covers x 10 to 22 and y 12 to 20; the 30 x 20 button centred at (44, 44) covers x 29 to 59
// and y 34 to 54. Points just inside the corners and just outside the edges pin both position and
// size.
TEST_F(StudioLayoutRenderingTest, JsonAndTwinDrawTheSameFrame)
{
    // A red panel over the whole frame; an image view centred at (16, 16);
    // a nine-slice button stretched to 30 x 20, centred at (44, 44).
    const std::string tree = widgetJson(
        "Panel",
        R"("width": 64, "height": 64, "bgColorR": 255, "bgColorG": 0, "bgColorB": 0, "bgColorOpacity": 255,
           "colorType": 1)",
        widgetJson("ImageView", R"("x": 16, "y": 16, "fileNameData": )" + resourceJson("green.png", 0)) + "," +
            widgetJson("Button", R"("x": 44, "y": 44, "scale9Enable": true, "scale9Width": 30, "scale9Height": 20,
                       "capInsetsX": 2, "capInsetsY": 2, "capInsetsWidth": 2, "capInsetsHeight": 2,
                       "normalData": )" + resourceJson("blue.png", 0)));
    writeLayout("ui/scene.json", test::layoutJson(tree));
    // The layout names its images without a folder, so they have to lie beside it in ui/ to be
    // found.
    plainFile("ui/green.png", 12, 8, kGreen);
    plainFile("ui/blue.png", 6, 6, kBlue);
    // Indexed by the loop's flag: 0 holds the JSON frame, 1 the binary one.
    test::GLImage frames[2];
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "csb" : "json");
        ui::Widget* root = read("ui/scene.json", binary);
        ASSERT_NE(root, nullptr);
        // Clears the root of the previous pass; otherwise both trees would be drawn and the first
        // could hide something missing from the second.
        scene->removeAllChildren();
        scene->addChild(root);
        frames[binary] = frameOf([&] { scene->visit(); });
        const test::GLImage& frame = frames[binary];
        EXPECT_TRUE(test::pixelNear(frame, 1, 1, kRed));
        EXPECT_TRUE(test::pixelNear(frame, 62, 2, kRed));
        EXPECT_TRUE(test::pixelNear(frame, 16, 16, kGreen));
        EXPECT_TRUE(test::pixelNear(frame, 11, 13, kGreen));
        EXPECT_TRUE(test::pixelNear(frame, 21, 19, kGreen));
        EXPECT_TRUE(test::pixelNear(frame, 16, 22, kRed)) << "above the image";
        EXPECT_TRUE(test::pixelNear(frame, 44, 44, kBlue));
        EXPECT_TRUE(test::pixelNear(frame, 30, 35, kBlue));
        EXPECT_TRUE(test::pixelNear(frame, 58, 53, kBlue));
        EXPECT_TRUE(test::pixelNear(frame, 27, 44, kRed)) << "left of the button";
        EXPECT_TRUE(test::pixelNear(frame, 44, 56, kRed)) << "above the button";
    }
    // The point checks allow for small differences, but the two frames are compared with a
    // tolerance of 0.
    EXPECT_TRUE(test::imagesNear(frames[1], frames[0], 0, "twin"));
}

} // namespace
} // namespace kite
