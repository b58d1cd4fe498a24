// Widget trees of the current layout format, JSON and .csb alike: class
// names and the readers they pick, custom classes, children, the design
// size's place in a .csb file and the nesting limit.

#include "kite/core/objects/KTArray.h"
#include "kite/editor-support/studio/WidgetPropertiesReader0300.h"
#include "kite/gui/Button.h"
#include "kite/gui/Label.h"
#include "kite/gui/Layout.h"

#include "editor-support/studio/StudioTestSupport.h"

namespace kite {
namespace {

using StudioWidgetTreeTest = test::StudioTest;
using test::layoutJson;
using test::widgetJson;

TEST_F(StudioWidgetTreeTest, ClassNamesPickWidgetsAndReaders)
{
    const std::string tree = widgetJson(
        "Panel", R"("width": 100, "height": 80, "adaptScreen": false)",
        widgetJson("TextButton", R"("tag": 1)") + "," + widgetJson("TextArea", R"("tag": 2)") + "," +
            widgetJson("Unregistered", R"("tag": 3)", widgetJson("Button", R"("tag": 4)")) + "," +
            widgetJson("Label", R"("tag": 5, "text": "plain")"));
    writeLayout("tree.json", layoutJson(tree));
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "csb" : "json");
        auto* root = dynamic_cast<ui::Layout*>(read("tree.json", binary));
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->getSize().equals(KTSize(100, 80)));
        // An unregistered class drops its whole subtree.
        EXPECT_EQ(root->getChildrenCount(), 3u);
        auto* button = dynamic_cast<ui::Button*>(root->getChildByTag(1));
        ASSERT_NE(button, nullptr);
        auto* textArea = dynamic_cast<ui::Label*>(root->getChildByTag(2));
        ASSERT_NE(textArea, nullptr);
        EXPECT_EQ(root->getChildByTag(3), nullptr);
        EXPECT_EQ(root->getChildByTag(4), nullptr);
        auto* label = dynamic_cast<ui::Label*>(root->getChildByTag(5));
        ASSERT_NE(label, nullptr);
        EXPECT_STREQ(label->getStringValue(), "plain");
        if (!binary) {
            // The JSON defaults show that the button and label readers ran.
            EXPECT_FLOAT_EQ(button->getTitleFontSize(), 14);
            EXPECT_STREQ(textArea->getStringValue(), "Text Label");
            EXPECT_EQ(root->getBackGroundColorType(), ui::LAYOUT_COLOR_SOLID);
        }
    }
}

TEST_F(StudioWidgetTreeTest, ADesignSizeAfterTheTreeCountsOnlyInJson)
{
    // Zero sizes in the options: the layout reader's sizes carry over from
    // the last .csb layout it read.
    writeLayout("late.json", R"({"version": "1.2.0.0", "widgetTree": )" +
                                 widgetJson("Panel", R"("width": 0, "height": 0, "adaptScreen": false)") +
                                 R"(, "designWidth": 300, "designHeight": 200})");
    ui::Widget* fromJson = readJson("late.json");
    ASSERT_NE(fromJson, nullptr);
    EXPECT_TRUE(fromJson->getSize().equals(KTSize(300, 200)));
    ui::Widget* fromCsb = readCsb("late.json");
    ASSERT_NE(fromCsb, nullptr);
    EXPECT_TRUE(fromCsb->getSize().equals(KTSizeZero));
    EXPECT_TRUE(extension::GUIReader::shareReader()->getFileDesignSize("late.csb").equals(
        KTDirector::sharedDirector()->getWinSize()));
}

TEST_F(StudioWidgetTreeTest, ATreeWithoutARootGivesNull)
{
    writeLayout("bare.json", R"({"version": "1.2.0.0", "designWidth": 10, "designHeight": 10})");
    writeLayout("scalar.json", R"({"version": "1.2.0.0", "designWidth": 10, "designHeight": 10, "widgetTree": 5})");
    for (bool binary : {false, true}) {
        EXPECT_EQ(read("bare.json", binary), nullptr);
        EXPECT_EQ(read("scalar.json", binary), nullptr);
    }
}

TEST_F(StudioWidgetTreeTest, NestingStopsAtTheLimitWithOneLogLine)
{
    const int levels = extension::WidgetPropertiesReader0300::kMaxDepth + 5;
    std::string tree = widgetJson("Panel", R"("name": "leaf")");
    for (int i = 1; i < levels; ++i)
        tree = widgetJson("Panel", "", tree);
    writeLayout("deep.json", layoutJson(tree));
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "csb" : "json");
        testing::internal::CaptureStdout();
        ui::Widget* widget = read("deep.json", binary);
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_NE(widget, nullptr);
        int depth = 1;
        while (widget->getChildrenCount() > 0) {
            widget = static_cast<ui::Widget*>(widget->getChildren()->objectAtIndex(0));
            ++depth;
        }
        EXPECT_EQ(depth, extension::WidgetPropertiesReader0300::kMaxDepth);
        const std::string line = "nests widgets deeper than";
        EXPECT_NE(log.find(line), std::string::npos);
        EXPECT_EQ(log.find(line), log.rfind(line));
    }
}

} // namespace
} // namespace kite
