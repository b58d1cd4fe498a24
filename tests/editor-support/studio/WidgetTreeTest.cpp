// Widget trees of the current layout format, JSON and .csb alike: class
// names and the readers they pick, custom classes, children (pages and list
// items among them), the design
// size's place in a .csb file and the nesting limit.

#include "kite/core/objects/KTArray.h"
#include "kite/editor-support/studio/WidgetPropertiesReader0300.h"
#include "kite/gui/Button.h"
#include "kite/gui/CheckBox.h"
#include "kite/gui/ImageView.h"
#include "kite/gui/Label.h"
#include "kite/gui/LabelAtlas.h"
#include "kite/gui/LabelBMFont.h"
#include "kite/gui/Layout.h"
#include "kite/gui/ListView.h"
#include "kite/gui/LoadingBar.h"
#include "kite/gui/ObjectFactory.h"
#include "kite/gui/PageView.h"
#include "kite/gui/ScrollView.h"
#include "kite/gui/Slider.h"
#include "kite/gui/TextField.h"

#include "editor-support/studio/StudioTestSupport.h"

namespace kite {
namespace {

using StudioWidgetTreeTest = test::StudioTest;
using test::layoutJson;
using test::widgetJson;

/// A game's own scroll view class, known to the object factory but without a reader.
class Scroller : public ui::ScrollView
{
public:
    // Has the plain function form the object factory calls by name, and returns the base type.
    // init() runs while the arguments are evaluated, so the helper gets the new object together
    // with the outcome of its initialisation.
    static KTObject* make()
    {
        auto* scroller = new Scroller();
        return ktAutoreleasedIf(scroller, scroller->init());
    }
};
// Constructed before any test starts, this object ties the name "TreeTestScroller" to make().
// Without it the class would count as unregistered and its widget would be dropped from the tree.
const extension::ObjectFactory::TInfo s_scrollerType("TreeTestScroller", &Scroller::make);

TEST_F(StudioWidgetTreeTest, ClassNamesPickWidgetsAndReaders)
{
    // "TextButton" and "TextArea" are further names for a button and a label. The unregistered
    // panel entry carries a known Button inside, to show what happens to the children of a class
    // that can't be built.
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
        // The lookup covers direct children, so this rules out that the inner button was moved up
        // to the root when its parent was dropped.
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

TEST_F(StudioWidgetTreeTest, ReaderNamesByTheWidgetsType)
{
    // Derived classes before their bases: a list view is also a scroll view.
    const struct {
        // Each entry pairs a live widget with the reader name expected for its type. The plain
        // Widget gives the general reader, and a null widget gives an empty name instead of a
        // crash.
        ui::Widget* widget;
        const char* reader;
    } cases[] = {
        {ui::Button::create(), "ButtonReader"},          {ui::CheckBox::create(), "CheckBoxReader"},
        {ui::ImageView::create(), "ImageViewReader"},    {ui::LabelAtlas::create(), "LabelAtlasReader"},
        {ui::LabelBMFont::create(), "LabelBMFontReader"}, {ui::Label::create(), "LabelReader"},
        {ui::LoadingBar::create(), "LoadingBarReader"},  {ui::Slider::create(), "SliderReader"},
        {ui::TextField::create(), "TextFieldReader"},    {ui::ListView::create(), "ListViewReader"},
        {ui::ScrollView::create(), "ScrollViewReader"},  {ui::PageView::create(), "PageViewReader"},
        {ui::Layout::create(), "LayoutReader"},          {ui::Widget::create(), "WidgetReader"},
        {nullptr, ""},
    };
    extension::WidgetPropertiesReader0300 reader;
    for (const auto& c : cases)
        EXPECT_EQ(reader.getWidgetReaderClassName(c.widget), c.reader);
}

TEST_F(StudioWidgetTreeTest, PagesItemsAndScrollViewsOfCustomClasses)
{
    // Three kinds of container in one tree: a page view with a button between two panels, a list
    // with two different widgets, and a scroll view of a custom class.
    const std::string tree = widgetJson(
        "Panel", R"("width": 200, "height": 100)",
        widgetJson("PageView", R"("tag": 1, "width": 50, "height": 40)",
                   widgetJson("Panel", R"("tag": 10)") + "," + widgetJson("Button", R"("tag": 11)") + "," +
                       widgetJson("Panel", R"("tag": 12)")) +
            "," +
            widgetJson("ListView", R"("tag": 2, "width": 50, "height": 40, "direction": 1)",
                       widgetJson("Button", R"("tag": 20)") + "," + widgetJson("Label", R"("tag": 21)")) +
            "," + widgetJson("TreeTestScroller", R"("tag": 3, "width": 50, "height": 40, "innerWidth": 250)"));
    writeLayout("views.json", layoutJson(tree));
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "csb" : "json");
        ui::Widget* root = read("views.json", binary);
        ASSERT_NE(root, nullptr);
        auto* pageView = dynamic_cast<ui::PageView*>(root->getChildByTag(1));
        ASSERT_NE(pageView, nullptr);
        // Only layouts become pages; the button is dropped.
        ASSERT_EQ(pageView->getPages()->count(), 2u);
        EXPECT_EQ(pageView->getPage(0)->getTag(), 10);
        // The dropped button leaves no gap, so the panel tagged 12 moves up to index 1.
        EXPECT_EQ(pageView->getPage(1)->getTag(), 12);
        // This panel has no size in its options; the 50 by 40 is that of the page view around it.
        EXPECT_TRUE(pageView->getPage(1)->getSize().equals(KTSize(50, 40)));
        auto* listView = dynamic_cast<ui::ListView*>(root->getChildByTag(2));
        ASSERT_NE(listView, nullptr);
        // Unlike a page view, the list takes widgets of different classes as items and keeps them
        // in file order.
        ASSERT_EQ(listView->getItems()->count(), 2u);
        EXPECT_EQ(listView->getItem(0)->getTag(), 20);
        EXPECT_EQ(listView->getItem(1)->getTag(), 21);
        // The cast to the custom class shows that the factory built the object by its registered
        // name and that no plain scroll view took its place.
        auto* scroller = dynamic_cast<Scroller*>(root->getChildByTag(3));
        ASSERT_NE(scroller, nullptr);
        // The inner width is an option of scroll views, so it arrives only if the custom class was
        // read as the scroll view it derives from.
        EXPECT_FLOAT_EQ(scroller->getInnerContainerSize().width, 250);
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
    // The root has no size of its own, so it takes the design size, which JSON finds although it
    // stands after the tree.
    EXPECT_TRUE(fromJson->getSize().equals(KTSize(300, 200)));
    ui::Widget* fromCsb = readCsb("late.json");
    ASSERT_NE(fromCsb, nullptr);
    // In the .csb file the design size comes too late for the root, which keeps the zero size of
    // its options.
    EXPECT_TRUE(fromCsb->getSize().equals(KTSizeZero));
    // The design size remembered for the file is the window size, so the late 300 by 200 isn't
    // recorded afterwards either.
    EXPECT_TRUE(extension::GUIReader::shareReader()->getFileDesignSize("late.csb").equals(
        KTDirector::sharedDirector()->getWinSize()));
}

TEST_F(StudioWidgetTreeTest, ATreeWithoutARootGivesNull)
{
    // Two ways to have no root: here the key is missing altogether, and in the next file it holds
    // a number where an object belongs.
    writeLayout("bare.json", R"({"version": "1.2.0.0", "designWidth": 10, "designHeight": 10})");
    writeLayout("scalar.json", R"({"version": "1.2.0.0", "designWidth": 10, "designHeight": 10, "widgetTree": 5})");
    for (bool binary : {false, true}) {
        EXPECT_EQ(read("bare.json", binary), nullptr);
        EXPECT_EQ(read("scalar.json", binary), nullptr);
    }
}

TEST_F(StudioWidgetTreeTest, NestingStopsAtTheLimitWithOneLogLine)
{
    // Five levels more than allowed, so the cut falls well inside the tree.
    const int levels = extension::WidgetPropertiesReader0300::kMaxDepth + 5;
    std::string tree = widgetJson("Panel", R"("name": "leaf")");
    // The leaf is the first level and each round wraps one more panel around it, so starting at 1
    // gives exactly the wanted number of levels.
    for (int i = 1; i < levels; ++i)
        tree = widgetJson("Panel", "", tree);
    writeLayout("deep.json", layoutJson(tree));
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "csb" : "json");
        testing::internal::CaptureStdout();
        ui::Widget* widget = read("deep.json", binary);
        // The captured output is fetched before the first ASSERT, because a failed one would leave
        // the test with standard output still being captured.
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_NE(widget, nullptr);
        int depth = 1;
        // Each panel holds at most one child, so following the first child down reaches the
        // deepest level. The count starts at 1 for the root.
        while (widget->getChildrenCount() > 0) {
            widget = static_cast<ui::Widget*>(widget->getChildren()->objectAtIndex(0));
            ++depth;
        }
        // The widgets down to the limit are kept and only the deeper ones are left out, rather
        // than the whole tree being refused.
        EXPECT_EQ(depth, extension::WidgetPropertiesReader0300::kMaxDepth);
        const std::string line = "nests widgets deeper than";
        EXPECT_NE(log.find(line), std::string::npos);
        // The first and the last occurrence being the same means there is just one. The check
        // before it is needed as well, since both searches would also agree if the line were
        // missing.
        EXPECT_EQ(log.find(line), log.rfind(line));
    }
}

} // namespace
} // namespace kite
