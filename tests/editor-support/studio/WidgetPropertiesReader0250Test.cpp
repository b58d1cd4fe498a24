// Layouts of the format before 0.2.5.0: which reader a version picks, the
// fixed class list, the flat options of each class with their defaults,
// merged textures drawn from the sprite-frame cache, and the animation block.

#include "kite/editor-support/studio/WidgetPropertiesReader0250.h"
#include "kite/gui/Button.h"
#include "kite/gui/CheckBox.h"
#include "kite/gui/ImageView.h"
#include "kite/gui/Label.h"
#include "kite/gui/LabelAtlas.h"
#include "kite/gui/LabelBMFont.h"
#include "kite/gui/Layout.h"
#include "kite/gui/LoadingBar.h"
#include "kite/gui/ScrollView.h"
#include "kite/gui/Slider.h"
#include "kite/gui/TextField.h"

#include "editor-support/studio/AnimationTestSupport.h"

#include <typeindex>

namespace kite {
namespace {

using test::widgetJson;
using StudioOlderLayoutTest = test::AnimationTest;

/// An older-format document (version given, or none when empty).
std::string olderJson(const std::string& widgetTree, const std::string& version = "0.2.4.0",
                      const std::string& extra = "")
{
    return "{" + (version.empty() ? std::string() : R"("version": ")" + version + R"(", )") +
           R"("designWidth": 64, "designHeight": 64, )" + extra + R"("widgetTree": )" + widgetTree + "}";
}

/// A panel root of 64 x 64 holding the children.
std::string panel(const std::string& children, const std::string& options = "")
{
    return widgetJson("Panel", R"("width": 64, "height": 64)" + options, children);
}

TEST_F(StudioOlderLayoutTest, TheVersionPicksTheReader)
{
    // Only the older reader knows "DragPanel" and sets a lone "colorR".
    const std::string tree = widgetJson("DragPanel", R"("width": 30, "height": 20, "colorR": 0)");
    const struct {
        const char* version;
        bool older;
    } cases[] = {{"0.2.4.0", true}, {"", true}, {"0.2.4.9", true}, {"0.2.5.0", false}, {"1.2.0.0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        writeTextFile("old.json", olderJson(tree, c.version));
        ui::Widget* root = readJson("old.json");
        if (!c.older) {
            EXPECT_EQ(root, nullptr);
            continue;
        }
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(typeid(*root), typeid(ui::ScrollView));
        EXPECT_TRUE(root->getSize().equals(KTSize(30, 20)));
        EXPECT_EQ(test::rgb(root->getColor()), "(0, 255, 255)");
    }
    // The older format has no binary form.
    writeLayout("old.json", olderJson(tree));
    EXPECT_EQ(readCsb("old.json"), nullptr);
    extension::WidgetPropertiesReader0250 reader;
    EXPECT_EQ(reader.createWidgetFromBinary(nullptr, nullptr, "old.csb"), nullptr);
    EXPECT_EQ(reader.widgetFromBinary(nullptr, nullptr), nullptr);
}

TEST_F(StudioOlderLayoutTest, ClassNamesMakeTheirWidgets)
{
    const struct {
        const char* className;
        std::type_index type;
    } known[] = {
        {"Button", typeid(ui::Button)},         {"CheckBox", typeid(ui::CheckBox)},
        {"Label", typeid(ui::Label)},           {"LabelAtlas", typeid(ui::LabelAtlas)},
        {"LoadingBar", typeid(ui::LoadingBar)}, {"ScrollView", typeid(ui::ScrollView)},
        {"TextArea", typeid(ui::Label)},        {"TextButton", typeid(ui::Button)},
        {"TextField", typeid(ui::TextField)},   {"ImageView", typeid(ui::ImageView)},
        {"Panel", typeid(ui::Layout)},          {"Slider", typeid(ui::Slider)},
        {"LabelBMFont", typeid(ui::LabelBMFont)}, {"DragPanel", typeid(ui::ScrollView)},
    };
    const char* unknown[] = {"Layout", "ListView", "PageView", "Widget", ""};
    std::string children;
    int tag = 1;
    for (const auto& c : known)
        children += (children.empty() ? "" : ",") + widgetJson(c.className, R"("tag": )" + std::to_string(tag++));
    for (const char* className : unknown)
        children += "," + widgetJson(className, R"("tag": )" + std::to_string(tag++), widgetJson("Button"));
    writeTextFile("classes.json", olderJson(panel(children)));
    ui::Widget* root = readJson("classes.json");
    ASSERT_NE(root, nullptr);
    tag = 1;
    for (const auto& c : known) {
        KTNode* child = root->getChildByTag(tag++);
        ASSERT_NE(child, nullptr) << c.className;
        EXPECT_EQ(std::type_index(typeid(*child)), c.type) << c.className;
    }
    for (const char* className : unknown)
        EXPECT_EQ(root->getChildByTag(tag++), nullptr) << className;
}

TEST_F(StudioOlderLayoutTest, CommonAndColourOptions)
{
    const std::string children =
        widgetJson("ImageView", R"("tag": 1, "actiontag": 9, "x": 5, "y": 6, "scaleX": 2, "rotation": 30,
                   "visible": false, "ZOrder": 3, "touchAble": true, "opacity": 300, "flipX": true)") +
        "," + widgetJson("ImageView", R"("tag": 2, "name": "two", "colorR": 1, "colorG": 2, "colorB": 3,
                         "anchorPointX": 0.25)") +
        "," + widgetJson("Panel", R"("tag": 3, "width": 10, "height": 12)");
    writeTextFile("common.json", olderJson(panel(children)));
    ui::Widget* root = readJson("common.json");
    ASSERT_NE(root, nullptr);
    auto* first = static_cast<ui::Widget*>(root->getChildByTag(1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getActionTag(), 9);
    EXPECT_STREQ(first->getName(), "default");
    EXPECT_TRUE(test::at(first, 5, 6));
    EXPECT_FLOAT_EQ(first->getScaleX(), 2);
    EXPECT_FLOAT_EQ(first->getScaleY(), 1);
    EXPECT_FLOAT_EQ(first->getRotation(), 30);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(first->getZOrder(), 3);
    EXPECT_TRUE(first->isTouchEnabled());
    EXPECT_EQ(first->getOpacity(), 44) << "opacity is taken modulo 256";
    EXPECT_TRUE(first->isFlipX());
    EXPECT_EQ(test::rgb(first->getColor()), "(255, 255, 255)");
    EXPECT_TRUE(first->getAnchorPoint().equals(KTPoint(0.5f, 0.5f)));

    auto* second = static_cast<ui::Widget*>(root->getChildByTag(2));
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->getName(), "two");
    EXPECT_EQ(test::rgb(second->getColor()), "(1, 2, 3)");
    EXPECT_TRUE(second->getAnchorPoint().equals(KTPoint(0.25f, 0.5f)));
    EXPECT_EQ(second->getOpacity(), 255);

    auto* container = static_cast<ui::Widget*>(root->getChildByTag(3));
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(container->getAnchorPoint().equals(KTPointZero)) << "a container's corner";
    EXPECT_TRUE(container->getSize().equals(KTSize(10, 12)));
}

TEST_F(StudioOlderLayoutTest, ClassOptions)
{
    const std::string children =
        widgetJson("Button", R"("tag": 1, "text": "go", "textColorR": 10, "fontSize": 20)") + "," +
        widgetJson("Label", R"("tag": 2, "text": "hi", "fontSize": 18, "touchScaleEnable": true)") + "," +
        widgetJson("TextField", R"("tag": 3, "text": "abc", "maxLengthEnable": true, "maxLength": 2,
                   "passwordEnable": true, "passwordStyleText": "#")") + "," +
        widgetJson("LoadingBar", R"("tag": 4, "texture": "bar.png", "direction": 1, "percent": 40)") + "," +
        widgetJson("Slider", R"("tag": 5, "percent": 70)") + "," +
        widgetJson("DragPanel", R"("tag": 6, "clipAble": false, "innerWidth": 90, "innerHeight": 80,
                   "direction": 2, "bounceEnable": true, "colorType": 1, "bgColorOpacity": 200)") + "," +
        widgetJson("Panel", R"("tag": 7, "clipAble": true, "colorType": 2)") + "," +
        widgetJson("LabelAtlas", R"("tag": 8, "stringValue": "12", "charMapFile": "digits.png", "itemWidth": 6,
                   "itemHeight": 8)") + "," +
        widgetJson("LabelBMFont", R"("tag": 9, "text": "x")");
    plainFile("bar.png", 20, 4, {0, 255, 0, 255});
    writeTextFile("classes.json", olderJson(panel(children)));
    ui::Widget* root = readJson("classes.json");
    ASSERT_NE(root, nullptr);
    auto* button = dynamic_cast<ui::Button*>(root->getChildByTag(1));
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(button->getTitleText(), "go");
    EXPECT_EQ(test::rgb(button->getTitleColor()), "(10, 255, 255)");
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 20);
    auto* label = dynamic_cast<ui::Label*>(root->getChildByTag(2));
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getStringValue(), "hi");
    EXPECT_EQ(label->getFontSize(), 18);
    EXPECT_TRUE(label->isTouchScaleChangeEnabled());
    auto* field = dynamic_cast<ui::TextField*>(root->getChildByTag(3));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isMaxLengthEnabled());
    EXPECT_EQ(field->getMaxLength(), 2);
    EXPECT_TRUE(field->isPasswordEnabled());
    auto* bar = dynamic_cast<ui::LoadingBar*>(root->getChildByTag(4));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getDirection(), 1);
    EXPECT_EQ(bar->getPercent(), 40);
    auto* slider = dynamic_cast<ui::Slider*>(root->getChildByTag(5));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getPercent(), 70);
    auto* scroll = dynamic_cast<ui::ScrollView*>(root->getChildByTag(6));
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->isClippingEnabled()) << "a scroll view's clipAble is not read";
    EXPECT_TRUE(scroll->getInnerContainerSize().equals(KTSize(90, 80)));
    EXPECT_EQ(scroll->getDirection(), 2);
    EXPECT_TRUE(scroll->isBounceEnabled());
    EXPECT_EQ(scroll->getBackGroundColorType(), ui::LAYOUT_COLOR_SOLID);
    EXPECT_EQ(scroll->getBackGroundColorOpacity(), 200);
    auto* layout = dynamic_cast<ui::Layout*>(root->getChildByTag(7));
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->isClippingEnabled());
    EXPECT_EQ(layout->getBackGroundColorType(), ui::LAYOUT_COLOR_GRADIENT);
    // Without "startCharMap" the atlas keeps the look of a new one.
    auto* atlas = dynamic_cast<ui::LabelAtlas*>(root->getChildByTag(8));
    ASSERT_NE(atlas, nullptr);
    EXPECT_STREQ(atlas->getStringValue(), ui::LabelAtlas::create()->getStringValue());
    EXPECT_NE(dynamic_cast<ui::LabelBMFont*>(root->getChildByTag(9)), nullptr);
}

TEST_F(StudioOlderLayoutTest, MergedTexturesAreSpriteFramesAndOthersFilesBesideTheLayout)
{
    writeSheet();
    plainFile("blue.png", 4, 4, {0, 0, 255, 255});
    // A merged button shows the sheet's red frame; the other button the
    // blue file beside the layout, its "red.png" file missing.
    const std::string children =
        widgetJson("Button", R"("tag": 1, "x": 16, "y": 32, "useMergedTexture": true, "normal": "red.png",
                   "pressed": "red.png", "disabled": "red.png")") + "," +
        widgetJson("Button", R"("tag": 2, "x": 48, "y": 32, "normal": "blue.png", "pressed": "red.png")");
    writeTextFile("merged.json", olderJson(panel(children, R"(, "colorType": 0)"), "0.2.4.0",
                                           R"("textures": ["sheet.plist"], )"));
    ui::Widget* root = readJson("merged.json");
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    const test::GLImage image = frameOf([&] { scene->visit(); });
    EXPECT_TRUE(test::pixelNear(image, 16, 32, {255, 0, 0, 255}));
    EXPECT_TRUE(test::pixelNear(image, 48, 32, {0, 0, 255, 255}));
}

TEST_F(StudioOlderLayoutTest, TheAnimationBlockIsFiledToo)
{
    const std::string animation = test::animationJson(
        R"("name": "move", "unittime": 0.1)",
        test::actionNodeJson(4, test::keyframeJson(0, R"("positionx": 1, "positiony": 2)")));
    writeTextFile("anim.json", olderJson(panel(widgetJson("ImageView", R"("tag": 1, "actiontag": 4)")), "0.2.4.0",
                                         R"("animation": {"actionlist": [)" + animation + "]}, "));
    ui::Widget* root = readJson("anim.json");
    ASSERT_NE(root, nullptr);
    extension::ActionObject* move = animations()->getActionByName("anim.json", "move");
    ASSERT_NE(move, nullptr);
    move->updateToFrameByTime(0);
    EXPECT_TRUE(test::at(root->getChildByTag(1), 1, 2));
}

} // namespace
} // namespace kite
