// The properties every widget shares, from JSON options and from .csb
// options nodes: defaults, colours, anchors, layout parameters, the
// carry-over of sizes between widgets of one reader, and file values that
// no enumeration holds.

#include "kite/editor-support/studio/timeline/TimelineActionData.h"
#include "kite/gui/Button.h"
#include "kite/gui/Layout.h"
#include "kite/gui/LinearLayoutParameter.h"
#include "kite/gui/RelativeLayoutParameter.h"

#include "editor-support/studio/StudioTestSupport.h"

namespace kite {
namespace {

using StudioWidgetReaderTest = test::StudioTest;
using test::layoutJson;
using test::widgetJson;

/// A panel holding the given children.
std::string panelOf(const std::string& children)
{
    // Turning adaptScreen off keeps the outer panel at its own 50 by 50 instead of the window
    // size. The children go in as ready-made JSON text, so callers put the commas between them.
    return layoutJson(widgetJson("Panel", R"("width": 50, "height": 50, "adaptScreen": false)", children));
}

// A null root, an unknown tag and a child that is no widget all end as null, so a test can pass
// the result of read() straight in and check only the child. The search covers the direct children
// of root.
ui::Widget* childTagged(ui::Widget* root, int tag)
{
    return root != nullptr ? dynamic_cast<ui::Widget*>(root->getChildByTag(tag)) : nullptr;
}

// Const reference parameters let callers write a braced triple such as {10, 20, 44}, and the
// parentheses of the call keep its commas from splitting the macro argument.
bool sameColour(const ktColor3B& a, const ktColor3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

TEST_F(StudioWidgetReaderTest, CommonPropertiesFromBothForms)
{
    // "actiontag" and "actionTag" are two separate keys that differ only in case. The first gives
    // the widget's own action tag, 9, the second the tag in its user object, 12. Opacity and
    // colorB are both 300 on purpose, past what one byte holds.
    writeLayout("common.json", panelOf(widgetJson(
                                   "Button", R"("tag": 7, "actiontag": 9, "actionTag": 12, "touchAble": true,
                                   "name": "ok", "x": 10, "y": 20, "scaleX": 2, "scaleY": 0.5, "rotation": 30,
                                   "visible": false, "ZOrder": 3, "opacity": 300, "colorR": 10, "colorG": 20,
                                   "colorB": 300, "anchorPointX": 0.25, "anchorPointY": 0.75, "flipX": true,
                                   "ignoreSize": false, "width": 40, "height": 30)")));
    // One set of expectations serves both forms, and the trace names the form in which one fails.
    // Only the user object at the end differs between them.
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "csb" : "json");
        ui::Widget* button = childTagged(read("common.json", binary), 7);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getActionTag(), 9);
        EXPECT_TRUE(button->isTouchEnabled());
        EXPECT_STREQ(button->getName(), "ok");
        EXPECT_TRUE(button->getPosition().equals(KTPoint(10, 20)));
        EXPECT_FLOAT_EQ(button->getScaleX(), 2);
        EXPECT_FLOAT_EQ(button->getScaleY(), 0.5f);
        EXPECT_FLOAT_EQ(button->getRotation(), 30);
        EXPECT_FALSE(button->isVisible());
        EXPECT_EQ(button->getZOrder(), 3);
        EXPECT_EQ(button->getOpacity(), 44); // 300 modulo 256
        // Colour channels wrap like the opacity: a blue of 300 becomes 300 - 256 = 44, not a
        // clamped 255.
        EXPECT_TRUE(sameColour(button->getColor(), {10, 20, 44}));
        EXPECT_TRUE(button->getAnchorPoint().equals(KTPoint(0.25f, 0.75f)));
        EXPECT_TRUE(button->isFlipX());
        // flipY is missing from the options, so this also shows that flipX sets one axis alone.
        EXPECT_FALSE(button->isFlipY());
        // The given size counts because "ignoreSize" is false; a button that adapts to its content
        // would keep the content's size.
        EXPECT_TRUE(button->getSize().equals(KTSize(40, 30)));
        // Only JSON knows "actionTag": the timeline's user object.
        auto* data = dynamic_cast<studio::timeline::TimelineActionData*>(button->getUserObject());
        if (binary) {
            EXPECT_EQ(data, nullptr);
        } else {
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->getActionTag(), 12);
        }
    }
}

TEST_F(StudioWidgetReaderTest, DefaultsOfJsonOptions)
{
    // The first button leaves out everything but its tag, the panel shows the anchor of a
    // container, and the second button has an incomplete colour and an empty name.
    writeLayout("defaults.json",
                panelOf(widgetJson("Button", R"("tag": 1)") + "," + widgetJson("Panel", R"("tag": 2)") + "," +
                        widgetJson("Button", R"("tag": 3, "colorR": 10, "colorG": 20, "name": "")")));
    ui::Widget* root = readJson("defaults.json");
    ui::Widget* button = childTagged(root, 1);
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1);
    EXPECT_FLOAT_EQ(button->getScaleY(), 1);
    // A missing name becomes "default", while the explicit empty name of the third child is kept
    // as it is.
    EXPECT_STREQ(button->getName(), "default");
    EXPECT_TRUE(button->getAnchorPoint().equals(KTPoint(0.5f, 0.5f))); // a plain widget
    EXPECT_EQ(button->getOpacity(), 255);
    ASSERT_NE(childTagged(root, 2), nullptr);
    EXPECT_TRUE(childTagged(root, 2)->getAnchorPoint().equals(KTPointZero)); // a container
    ui::Widget* partial = childTagged(root, 3);
    ASSERT_NE(partial, nullptr);
    // The colour is applied only when all three keys are there. With colorB missing, the 10 and 20
    // are dropped as well and the widget stays white.
    EXPECT_TRUE(sameColour(partial->getColor(), {255, 255, 255})); // two of three colour keys
    EXPECT_STREQ(partial->getName(), "");
}

TEST_F(StudioWidgetReaderTest, AnEmptyBinaryNameIsDefault)
{
    // The JSON form keeps an explicit empty name; the binary form treats it like a missing one.
    writeLayout("names.json", panelOf(widgetJson("Button", R"("tag": 1, "name": "")")));
    ui::Widget* button = childTagged(readCsb("names.json"), 1);
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(button->getName(), "default");
}

TEST_F(StudioWidgetReaderTest, LayoutParameters)
{
    // Four different numbers make swapped sides show up. The fragment has no comma at either end,
    // so whatever stands before it has to bring one. The key for the bottom side is "marginDown".
    const std::string margins = R"("marginLeft": 1, "marginTop": 2, "marginRight": 3, "marginDown": 4)";
    // Tags 1 and 2 hold the two known types, linear and relative; tag 3 has an unknown type and
    // tag 4 none.
    writeLayout("parameters.json",
                panelOf(widgetJson("Button", R"("tag": 1, "layoutParameter": {"type": 1, "gravity": 2, )" + margins + "}") +
                        "," +
                        widgetJson("Button", R"("tag": 2, "layoutParameter": {"type": 2, "relativeName": "me",
                                   "relativeToName": "you", "align": 5, )" + margins + "}") +
                        "," + widgetJson("Button", R"("tag": 3, "layoutParameter": {"type": 3, )" + margins + "}") +
                        "," + widgetJson("Button", R"("tag": 4, "layoutParameter": {)" + margins + "}")));
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "csb" : "json");
        ui::Widget* root = read("parameters.json", binary);
        ASSERT_NE(root, nullptr);
        // The parameter is asked for by its kind, and the cast then confirms that the object
        // really has the class belonging to that kind.
        auto* linear = dynamic_cast<ui::LinearLayoutParameter*>(
            childTagged(root, 1)->getLayoutParameter(ui::LAYOUT_PARAMETER_LINEAR));
        ASSERT_NE(linear, nullptr);
        EXPECT_EQ(linear->getGravity(), 2);
        EXPECT_FLOAT_EQ(linear->getMargin().bottom, 4);
        auto* relative = dynamic_cast<ui::RelativeLayoutParameter*>(
            childTagged(root, 2)->getLayoutParameter(ui::LAYOUT_PARAMETER_RELATIVE));
        ASSERT_NE(relative, nullptr);
        // The two names differ so that mixing up "relativeName" and "relativeToName" would fail
        // here.
        EXPECT_STREQ(relative->getRelativeName(), "me");
        EXPECT_STREQ(relative->getRelativeToWidgetName(), "you");
        EXPECT_EQ(relative->getAlign(), 5);
        EXPECT_FLOAT_EQ(relative->getMargin().left, 1);
        EXPECT_FLOAT_EQ(relative->getMargin().top, 2);
        EXPECT_FLOAT_EQ(relative->getMargin().right, 3);
        // Type 3, or no type at all: no parameter even with margins.
        for (int tag : {3, 4}) {
            EXPECT_EQ(childTagged(root, tag)->getLayoutParameter(ui::LAYOUT_PARAMETER_LINEAR), nullptr) << tag;
            EXPECT_EQ(childTagged(root, tag)->getLayoutParameter(ui::LAYOUT_PARAMETER_RELATIVE), nullptr) << tag;
        }
    }
}

TEST_F(StudioWidgetReaderTest, BinarySizesCarryOverToTheNextWidgetOfTheReader)
{
    // The editor omits what did not change: a widget without "width" and
    // "height" gets the previous one's. A button adapting to its content
    // keeps its own size all the same.
    plainFile("b.png", 12, 8, {0, 255, 0, 255});
    // The order of the children matters, since each may take over what the one before it left. Tag
    // 1 sets 100 by 50, tag 2 has no size to read, and tag 3 has an image but no "ignoreSize" key.
    writeLayout("rows.json",
                panelOf(widgetJson("Button", R"("tag": 1, "ignoreSize": false, "width": 100, "height": 50)") + "," +
                        widgetJson("Button", R"("tag": 2, "ignoreSize": false)") + "," +
                        widgetJson("Button", R"("tag": 3, "normalData": )" + test::resourceJson("b.png", 0))));
    ui::Widget* root = readCsb("rows.json");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(childTagged(root, 1)->getSize().equals(KTSize(100, 50)));
    EXPECT_TRUE(childTagged(root, 2)->getSize().equals(KTSize(100, 50)));
    // The size comes from the 12 by 8 image, not from the 100 by 50 still held by the reader.
    EXPECT_TRUE(childTagged(root, 3)->getSize().equals(KTSize(12, 8)));
}

TEST_F(StudioWidgetReaderTest, AdaptScreenTakesTheWindowSize)
{
    // The 5 by 5 in the options is there to be overruled; a panel of that size would mean the flag
    // had no effect.
    writeLayout("adapt.json", panelOf(widgetJson("Panel", R"("tag": 1, "adaptScreen": true, "width": 5, "height": 5)")));
    for (bool binary : {false, true}) {
        ui::Widget* panel = childTagged(read("adapt.json", binary), 1);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->getSize().equals(KTDirector::sharedDirector()->getWinSize())) << binary;
    }
    // The counterpart with the flag off: the same 5 by 5 now holds, so the window size above came
    // from the flag and not from a lost width and height.
    writeLayout("fixed.json", panelOf(widgetJson("Panel", R"("tag": 1, "adaptScreen": false, "width": 5, "height": 5)")));
    EXPECT_TRUE(childTagged(readCsb("fixed.json"), 1)->getSize().equals(KTSize(5, 5)));
}

TEST_F(StudioWidgetReaderTest, ValuesNoEnumerationHoldsAreIgnored)
{
    // The numbers lie on both sides of the valid ranges, such as -1 and 40. The label has no
    // expectations of its own; its odd alignments only have to be read along with the panel.
    writeLayout("enums.json",
                panelOf(widgetJson("Panel", R"("tag": 1, "sizeType": 7, "positionType": -1, "colorType": 9,
                                   "layoutType": 40)") + "," +
                        widgetJson("Label", R"("tag": 2, "hAlignment": 5, "vAlignment": -3)")));
    for (bool binary : {false, true}) {
        auto* panel = dynamic_cast<ui::Layout*>(childTagged(read("enums.json", binary), 1));
        ASSERT_NE(panel, nullptr);
        // An ignored value leaves the property as it was in a new panel, which is the absolute
        // kind for all three.
        EXPECT_EQ(panel->getSizeType(), ui::SIZE_ABSOLUTE);
        EXPECT_EQ(panel->getPositionType(), ui::POSITION_ABSOLUTE);
        EXPECT_EQ(panel->getLayoutType(), ui::LAYOUT_ABSOLUTE);
    }
}

} // namespace
} // namespace kite
