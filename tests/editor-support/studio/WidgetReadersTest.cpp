// The readers of each widget class, one table: every row is a widget in a
// layout read from its JSON form and from its .csb twin, with what each form
// must give (the JSON defaults, the binary keys' own rules).

#include "kite/gui/Button.h"
#include "kite/gui/CheckBox.h"
#include "kite/gui/ImageView.h"
#include "kite/gui/Label.h"
#include "kite/gui/LabelAtlas.h"
#include "kite/gui/LabelBMFont.h"
#include "kite/gui/Layout.h"
#include "kite/gui/ListView.h"
#include "kite/gui/LoadingBar.h"
#include "kite/gui/PageView.h"
#include "kite/gui/ScrollView.h"
#include "kite/gui/Slider.h"
#include "kite/gui/TextField.h"

#include "editor-support/studio/StudioTestSupport.h"

#include <functional>

namespace kite {
namespace {

using test::resourceJson;
using test::widgetJson;

// One table entry: the widget's JSON and the function that judges the widget built from it. The
// same check runs once per form, so differences between the forms are decided inside it.
struct Row {
    // Goes into the trace together with the form, which is how a failure in the shared loop is
    // matched to its row.
    const char* what;
    std::string widget; // a widget object tagged 1
    // The flag is true when the widget came from the .csb file and false when it came from JSON.
    std::function<void(ui::Widget*, bool binary)> check;
};

// Reports a widget of the wrong class and returns null. It uses EXPECT because the fatal ASSERT
// macros only work in functions returning void, and this one has to return the pointer.
template <typename W>
W* as(ui::Widget* widget)
{
    auto* typed = dynamic_cast<W*>(widget);
    EXPECT_NE(typed, nullptr);
    return typed;
}

bool sameColour(const ktColor3B& a, const ktColor3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

std::vector<Row> rows()
{
    return {
        {"label defaults", widgetJson("Label", R"("tag": 1)"),
         [](ui::Widget* w, bool binary) {
             auto* label = as<ui::Label>(w);
             // Text, font and size have defaults to compare only in the JSON form. For the binary
             // form the row asks no more than that a label was built.
             if (binary)
                 return;
             EXPECT_STREQ(label->getStringValue(), "Text Label");
             EXPECT_EQ(label->getFontName(), "微软雅黑");
             EXPECT_EQ(label->getFontSize(), 20);
         }},
        {"label font files", widgetJson("Label", R"("tag": 1, "fontName": "Round.TtF", "fontSize": 12)"),
         [](ui::Widget* w, bool) {
             auto* label = as<ui::Label>(w);
             EXPECT_EQ(label->getFontSize(), 12);
             const std::string& name = label->getFontName();
             // "/Round.TtF" is ten characters long, so this compares the end of a path whose
             // folder varies. The mixed case of the extension shows that a font file is recognised
             // whatever its capitals; a name without such an extension is handled in the next row.
             EXPECT_EQ(name.substr(name.size() - 10), "/Round.TtF");
         }},
        {"label system font", widgetJson("Label", R"("tag": 1, "fontName": "Sans")"),
         [](ui::Widget* w, bool binary) {
             // The comparison of two truth values below covers both forms at once: JSON has to
             // give exactly "Sans", and binary has to give something else.
             const std::string& name = as<ui::Label>(w)->getFontName();
             // The binary form joins every font name to the folder.
             EXPECT_EQ(name == "Sans", !binary) << name;
         }},
        {"label text area, height first", widgetJson("Label", R"("tag": 1, "text": "hi", "areaHeight": 40, "areaWidth": 100)"),
         [](ui::Widget* w, bool) { EXPECT_TRUE(as<ui::Label>(w)->getTextAreaSize().equals(KTSize(100, 40))); }},
        {"text field defaults", widgetJson("TextField", R"("tag": 1, "maxLengthEnable": true)"),
         [](ui::Widget* w, bool binary) {
             auto* field = as<ui::TextField>(w);
             // The switch is on but no length is given, so the 10 expected further down is the
             // JSON default and not a value from the options.
             EXPECT_TRUE(field->isMaxLengthEnabled());
             if (binary)
                 return;
             EXPECT_STREQ(field->getPlaceHolder(), "inputs words here");
             EXPECT_STREQ(field->getStringValue(), "Text Field");
             EXPECT_STREQ(field->getFontName(), "微软雅黑");
             EXPECT_EQ(field->getFontSize(), 20);
             EXPECT_EQ(field->getMaxLength(), 10);
         }},
        {"text field length without the switch", widgetJson("TextField", R"("tag": 1, "maxLengthEnable": false, "maxLength": 5)"),
         [](ui::Widget* w, bool binary) {
             auto* field = as<ui::TextField>(w);
             EXPECT_FALSE(field->isMaxLengthEnabled());
             // With the switch off, JSON skips "maxLength" while binary still stores it. The
             // equality demands 5 from the binary form and anything but 5 from JSON.
             EXPECT_EQ(field->getMaxLength() == 5, binary);
         }},
        {"atlas label defaults", widgetJson("LabelAtlas", R"("tag": 1, "charMapFileData": )" + resourceJson("digits.png", 0)),
         [](ui::Widget* w, bool binary) {
             // The JSON defaults fill the content with ten digits over 240 points, which makes
             // each cell 24 wide and 32 high.
             auto* atlas = as<ui::LabelAtlas>(w);
             // Binary without item keys: empty text and zero cells.
             EXPECT_TRUE(atlas->getContentSize().equals(binary ? KTSizeZero : KTSize(240, 32)));
             EXPECT_STREQ(atlas->getStringValue(), binary ? "" : "0123456789");
         }},
        {"atlas label fractions", widgetJson("LabelAtlas", R"("tag": 1, "stringValue": "42", "itemWidth": 12.9,
             "itemHeight": 16, "charMapFileData": )" + resourceJson("digits.png", 0)),
         [](ui::Widget* w, bool) { EXPECT_TRUE(as<ui::LabelAtlas>(w)->getContentSize().equals(KTSize(24, 16))); }},
        {"atlas label negative fraction", widgetJson("LabelAtlas", R"("tag": 1, "stringValue": "4", "itemWidth": -2.5,
             "itemHeight": 16, "charMapFileData": )" + resourceJson("digits.png", 0)),
         [](ui::Widget* w, bool) {
             // Truncated toward zero to -2 cells, which the atlas takes as unsigned.
             EXPECT_FLOAT_EQ(as<ui::LabelAtlas>(w)->getContentSize().width, float(unsigned(-2)));
         }},
        {"atlas label from a sprite frame", widgetJson("LabelAtlas", R"("tag": 1, "stringValue": "42", "itemWidth": 4,
             "itemHeight": 4, "charMapFileData": )" + resourceJson("red.png", 1)),
         [](ui::Widget* w, bool) { EXPECT_STREQ(as<ui::LabelAtlas>(w)->getStringValue(), ""); }},
        {"nine-slice image view", widgetJson("ImageView", R"("tag": 1, "scale9Enable": true, "scale9Width": 200,
             "width": 100, "height": 60, "fileNameData": )" + resourceJson("b.png", 0)),
         [](ui::Widget* w, bool binary) {
             auto* image = as<ui::ImageView>(w);
             EXPECT_TRUE(image->isScale9Enabled());
             // JSON takes the nine-slice size: the given width of 200 and, as no nine-slice height
             // is given, the default of 80. Binary keeps to the plain width and height, 100 by 60.
             EXPECT_TRUE(image->getSize().equals(binary ? KTSize(100, 60) : KTSize(200, 80)));
             // Without any cap inset keys JSON falls back to a 1 by 1 rectangle at the origin, and
             // binary to an empty one.
             EXPECT_TRUE(image->getCapInsets().equals(binary ? KTRectZero : KTRect(0, 0, 1, 1)));
         }},
        {"nine-slice image view defaults", widgetJson("ImageView", R"("tag": 1, "scale9Enable": true, "fileNameData": )" +
                                                                    resourceJson("b.png", 0)),
         [](ui::Widget* w, bool binary) {
             if (!binary) {
                 // Neither nine-slice size is given here, so both sides come from the default of
                 // 80 and not from the 12 by 8 image.
                 EXPECT_TRUE(as<ui::ImageView>(w)->getSize().equals(KTSize(80, 80)));
             }
         }},
        {"two-character path", widgetJson("ImageView", R"("tag": 1, "fileNameData": )" + resourceJson("ab", 0)),
         [](ui::Widget* w, bool binary) {
             // The file "ab" exists and is a 12 by 8 image, as the JSON form shows. The empty size
             // in the binary form therefore comes from its handling of so short a path, not from a
             // missing file.
             EXPECT_TRUE(as<ui::ImageView>(w)->getContentSize().equals(binary ? KTSizeZero : KTSize(12, 8)));
         }},
        {"sprite-frame button", widgetJson("Button", R"("tag": 1, "normalData": )" + resourceJson("red.png", 1) +
                                                         R"(, "text": "go", "textColorR": 300)"),
         [](ui::Widget* w, bool) {
             auto* button = as<ui::Button>(w);
             // The size is that of the red.png frame, so the button found it in the sheet the
             // layout lists.
             EXPECT_TRUE(button->getContentSize().equals(KTSize(4, 4)));
             EXPECT_STREQ(button->getTitleText(), "go");
             // The red value wraps, 300 - 256 = 44. Green and blue are missing and count as 255
             // each, unlike the common widget colour, which needs all three keys.
             EXPECT_TRUE(sameColour(button->getTitleColor(), {44, 255, 255}));
         }},
        {"nine-slice button", widgetJson("Button", R"("tag": 1, "scale9Enable": true, "scale9Width": 70,
             "capInsetsX": 2, "normalData": )" + resourceJson("b.png", 0)),
         [](ui::Widget* w, bool binary) {
             auto* button = as<ui::Button>(w);
             // JSON needs both nine-slice sizes; binary sets them, the missing height 0.
             if (binary) {
                 EXPECT_TRUE(button->getCustomSize().equals(KTSize(70, 0)));
             } else {
                 // The height is missing, so JSON drops the given width of 70 as well and the
                 // custom width stays 0.
                 EXPECT_FLOAT_EQ(button->getCustomSize().width, 0);
             }
             // The cap insets don't depend on the pair of sizes: capInsetsX arrives in both forms,
             // even where JSON drops the nine-slice width.
             EXPECT_FLOAT_EQ(button->getCapInsetNormalRenderer().origin.x, 2);
             if (!binary) {
                 EXPECT_FLOAT_EQ(button->getTitleFontSize(), 14);
             }
         }},
        {"check box images", widgetJson("CheckBox", R"("tag": 1, "backGroundBoxData": )" + resourceJson("b.png", 0) +
                                                       R"(, "frontCrossDisabledData": )" + resourceJson("blue.png", 1)),
         [](ui::Widget* w, bool) { EXPECT_TRUE(as<ui::CheckBox>(w)->getContentSize().equals(KTSize(12, 8))); }},
        {"nine-slice slider", widgetJson("Slider", R"("tag": 1, "width": 100, "height": 8, "scale9Enable": true, "barFileNameData": )" +
                                                       resourceJson("b.png", 0)),
         [](ui::Widget* w, bool binary) {
             auto* slider = as<ui::Slider>(w);
             // The width of 100 from the options holds in neither form once the slider is
             // nine-slice: JSON gives the default of 290 and binary 0. The height of 8 is kept in
             // both.
             EXPECT_FLOAT_EQ(slider->getSize().width, binary ? 0 : 290);
             EXPECT_FLOAT_EQ(slider->getSize().height, 8);
             EXPECT_EQ(slider->getPercent(), 0);
         }},
        {"slider percent before its bar", widgetJson("Slider", R"("tag": 1, "percent": 30, "barFileNameData": )" +
                                                                   resourceJson("b.png", 0)),
         [](ui::Widget* w, bool) { EXPECT_EQ(as<ui::Slider>(w)->getPercent(), 30); }},
        {"loading bar", widgetJson("LoadingBar", R"("tag": 1, "width": 100, "height": 8, "scale9Enable": true, "textureData": )" +
                                                     resourceJson("b.png", 0)),
         [](ui::Widget* w, bool binary) {
             auto* bar = as<ui::LoadingBar>(w);
             // No "percent" is given. JSON then shows a full bar and binary an empty one, so a
             // file that relies on the default looks different in the two forms.
             EXPECT_EQ(bar->getPercent(), binary ? 0 : 100);
             EXPECT_TRUE(bar->getCapInsets().equals(binary ? KTRectZero : KTRect(0, 0, 1, 1)));
         }},
        {"panel colours", widgetJson("Panel", R"("tag": 1)"),
         [](ui::Widget* w, bool binary) {
             auto* panel = as<ui::Layout>(w);
             // Without "colorType" JSON paints a solid background and binary none, which is why
             // the colour defaults below are compared for JSON alone.
             EXPECT_EQ(panel->getBackGroundColorType(), binary ? ui::LAYOUT_COLOR_NONE : ui::LAYOUT_COLOR_SOLID);
             if (binary)
                 return;
             EXPECT_TRUE(sameColour(panel->getBackGroundColor(), {150, 200, 255}));
             EXPECT_EQ(panel->getBackGroundColorOpacity(), 100);
             EXPECT_TRUE(panel->getBackGroundColorVector().equals(KTPoint(0, -0.5f)));
         }},
        {"panel image opacity", widgetJson("Panel", R"("tag": 1, "opacity": 128, "backGroundScale9Enable": true,
             "layoutType": 2, "backGroundImageData": )" + resourceJson("b.png", 0)),
         [](ui::Widget* w, bool binary) {
             auto* panel = as<ui::Layout>(w);
             // The widget's own opacity of 128 has to reach the background image too, and still be
             // reported by the panel itself.
             EXPECT_EQ(panel->getBackGroundImageOpacity(), 128);
             EXPECT_EQ(panel->getOpacity(), 128);
             EXPECT_TRUE(panel->getBackGroundImageCapInsets().equals(binary ? KTRectZero : KTRect(0, 0, 1, 1)));
             // A "layoutType" of 2 stands for the horizontal linear layout in both forms.
             EXPECT_EQ(panel->getLayoutType(), ui::LAYOUT_LINEAR_HORIZONTAL);
         }},
        {"scroll view defaults", widgetJson("ScrollView", R"("tag": 1, "width": 100, "height": 60)"),
         [](ui::Widget* w, bool binary) {
             auto* view = as<ui::ScrollView>(w);
             // Binary inner sizes default to 0, which the view raises to its own size.
             EXPECT_TRUE(view->getInnerContainerSize().equals(binary ? KTSize(100, 60) : KTSize(200, 200)));
             // Vertical is the default in both forms, unlike the list view further down, which
             // JSON makes horizontal.
             EXPECT_EQ(view->getDirection(), ui::SCROLLVIEW_DIR_VERTICAL);
             EXPECT_FALSE(view->isBounceEnabled());
             EXPECT_EQ(view->getBackGroundColorType(), binary ? ui::LAYOUT_COLOR_NONE : ui::LAYOUT_COLOR_SOLID);
             if (!binary) {
                 EXPECT_TRUE(sameColour(view->getBackGroundColor(), {255, 150, 100}));
             }
         }},
        {"scroll view options", widgetJson("ScrollView", R"("tag": 1, "width": 100, "height": 60, "innerWidth": 300,
             "innerHeight": 40, "direction": 2.7, "bounceEnable": true, "colorType": 2)"),
         [](ui::Widget* w, bool) {
             auto* view = as<ui::ScrollView>(w);
             // The inner container is never smaller than the view: the height of 40 is raised to
             // the view's 60, while the width of 300 already exceeds 100 and stays.
             EXPECT_TRUE(view->getInnerContainerSize().equals(KTSize(300, 60)));
             // The direction 2.7 loses its fraction and is read as 2, horizontal; it isn't rounded
             // up to 3.
             EXPECT_EQ(view->getDirection(), ui::SCROLLVIEW_DIR_HORIZONTAL);
             EXPECT_TRUE(view->isBounceEnabled());
             EXPECT_EQ(view->getBackGroundColorType(), ui::LAYOUT_COLOR_GRADIENT);
         }},
        {"list view defaults", widgetJson("ListView", R"("tag": 1, "width": 100, "height": 60)"),
         [](ui::Widget* w, bool binary) {
             auto* list = as<ui::ListView>(w);
             if (binary)
                 return;
             // The JSON defaults of a list differ from those of a scroll view in direction and
             // background colour, but share the 200 by 200 inner size.
             EXPECT_EQ(list->getDirection(), ui::SCROLLVIEW_DIR_HORIZONTAL);
             EXPECT_EQ(list->getGravity(), ui::LISTVIEW_GRAVITY_TOP);
             EXPECT_FLOAT_EQ(list->getItemsMargin(), 0);
             EXPECT_TRUE(list->getInnerContainerSize().equals(KTSize(200, 200)));
             EXPECT_TRUE(sameColour(list->getBackGroundColor(), {150, 150, 255}));
         }},
        {"list view options", widgetJson("ListView", R"("tag": 1, "width": 100, "height": 60, "direction": 1,
             "gravity": 5, "itemMargin": 6.5, "innerWidth": 120)"),
         [](ui::Widget* w, bool) {
             auto* list = as<ui::ListView>(w);
             // A direction of 1 is vertical, which differs from the JSON default, so the value
             // must have come from the options.
             EXPECT_EQ(list->getDirection(), ui::SCROLLVIEW_DIR_VERTICAL);
             EXPECT_EQ(list->getGravity(), ui::LISTVIEW_GRAVITY_CENTER_VERTICAL);
             EXPECT_FLOAT_EQ(list->getItemsMargin(), 6.5f);
             // 120 is wider than the view's 100, so it isn't changed by the rule that raises small
             // inner sizes.
             EXPECT_FLOAT_EQ(list->getInnerContainerSize().width, 120);
         }},
        {"page view read as a layout", widgetJson("PageView", R"("tag": 1, "width": 100, "height": 60, "opacity": 128,
             "backGroundScale9Enable": true, "bgColorOpacity": 40)"),
         [](ui::Widget* w, bool binary) {
             auto* pages = as<ui::PageView>(w);
             EXPECT_TRUE(pages->getSize().equals(KTSize(100, 60)));
             EXPECT_EQ(pages->getOpacity(), 128);
             // The background colour has its own opacity key, so the 40 stays apart from the
             // widget's 128.
             EXPECT_EQ(pages->getBackGroundColorOpacity(), 40);
             EXPECT_TRUE(pages->isBackGroundImageScale9Enabled());
             // As with a panel, a missing "colorType" means solid in JSON and none in binary; only
             // the default colour is the page view's own.
             EXPECT_EQ(pages->getBackGroundColorType(), binary ? ui::LAYOUT_COLOR_NONE : ui::LAYOUT_COLOR_SOLID);
             if (!binary) {
                 EXPECT_TRUE(sameColour(pages->getBackGroundColor(), {150, 150, 100}));
             }
         }},
        {"bitmap-font label", widgetJson("LabelBMFont", R"("tag": 1, "fileNameData": )" + resourceJson("red.png", 1)),
         [](ui::Widget* w, bool binary) {
             // The text default doesn't depend on the file: the entry names a sprite frame, yet
             // JSON still sets its text.
             EXPECT_STREQ(as<ui::LabelBMFont>(w)->getStringValue(), binary ? "" : "Text Label");
         }},
    };
}

// Puts every image the rows name in place before the test body runs. The sizes written here are
// repeated as expected values in the table, so the two have to change together.
class StudioWidgetReadersTest : public test::StudioTest
{
protected:
    void SetUp() override
    {
        StudioTest::SetUp();
        // A fatal failure inside the base SetUp() only leaves that function. Without this check
        // the files would be written on top of a preparation that had failed.
        if (HasFatalFailure())
            return;
        writeSheet();
        plainFile("b.png", 12, 8, {0, 255, 0, 255});
        // The same picture as b.png under a two-character name, so that only the length of the
        // path sets the two apart.
        plainFile("ab", 12, 8, {0, 255, 0, 255});
        // Ten digits of 24 by 32 fit this image exactly, which the default atlas row counts on.
        plainFile("digits.png", 240, 32, {255, 255, 255, 255});
    }
};

TEST_F(StudioWidgetReadersTest, EachWidgetFromJsonAndFromItsTwin)
{
    // The vector returned by rows() lives until the loop ends, so the references into it stay
    // valid.
    for (const Row& row : rows()) {
        // Each row replaces row.json, so nothing of the previous layout is left in it. The sheet
        // is listed in the layout, as the rows of type 1 look up their frames in it.
        writeLayout("row.json", test::layoutJson(widgetJson("Panel", R"("width": 50, "height": 50)", row.widget),
                                                 R"("designWidth": 960, "designHeight": 640)", R"("sheet.plist")"));
        for (bool binary : {false, true}) {
            SCOPED_TRACE(std::string(row.what) + (binary ? " (csb)" : " (json)"));
            ui::Widget* root = read("row.json", binary);
            ASSERT_NE(root, nullptr);
            auto* widget = dynamic_cast<ui::Widget*>(root->getChildByTag(1));
            // A missing widget ends the whole test here and the later rows don't run, while a
            // failed EXPECT inside a check lets the loop go on.
            ASSERT_NE(widget, nullptr);
            row.check(widget, binary);
        }
    }
}

} // namespace
} // namespace kite
