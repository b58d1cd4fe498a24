/*
 * Builds a widget tree from one JSON layout format, without the separate widget reader objects.
 * widgetFromJsonDictionary looks up "classname" in a fixed table, creates the widget, runs the
 * matching setter on its "options" and then recurses into "children". A setter first checks the
 * widget's type, then applies the common options, its own options, and finally colour, anchor and
 * flip; the scroll view goes through the layout setter for the common part. Texture names are
 * resolved against the folder that the base class stores before the tree is read. The binary entry
 * points yield nothing here.
 */
#include "kite/editor-support/studio/WidgetPropertiesReader0250.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/objects/KTSaturate.h"
#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/editor-support/studio/WidgetReader.h"
#include "kite/gui/Button.h"
#include "kite/gui/CheckBox.h"
#include "kite/gui/ImageView.h"
#include "kite/gui/Label.h"
#include "kite/gui/LabelAtlas.h"
#include "kite/gui/LabelBMFont.h"
#include "kite/gui/Layout.h"
#include "kite/gui/ListView.h"
#include "kite/gui/LoadingBar.h"
#include "kite/gui/ScrollView.h"
#include "kite/gui/Slider.h"
#include "kite/gui/TextField.h"

#include <rapidjson/document.h>

#include <string_view>

namespace kite::extension {

using kite::ui::Widget;

namespace {

using Setter = void (WidgetPropertiesReader0250::*)(Widget*, const rapidjson::Value&);

// Gives every widget class the same function signature, returning the base pointer, so that the
// table can hold them side by side.
template <typename W> Widget* make()
{
    return W::create();
}

/// The classes of the format, in the order they are compared.
const struct {
    // Compared whole and case-sensitively. Several names may share a class: "Label" and "TextArea"
    // both make a Label, "ScrollView" and "DragPanel" both a ScrollView.
    const char* className;
    // Makes the widget with its defaults; the setter then fills it in.
    Widget* (*create)();
    // Must accept the class that create makes, since a setter returns without applying anything
    // when its cast fails.
    Setter setter;
} kClasses[] = {
    {"Button", make<kite::ui::Button>, &WidgetPropertiesReader0250::setPropsForButtonFromJsonDictionary},
    {"CheckBox", make<kite::ui::CheckBox>, &WidgetPropertiesReader0250::setPropsForCheckBoxFromJsonDictionary},
    {"Label", make<kite::ui::Label>, &WidgetPropertiesReader0250::setPropsForLabelFromJsonDictionary},
    {"LabelAtlas", make<kite::ui::LabelAtlas>, &WidgetPropertiesReader0250::setPropsForLabelAtlasFromJsonDictionary},
    {"LoadingBar", make<kite::ui::LoadingBar>, &WidgetPropertiesReader0250::setPropsForLoadingBarFromJsonDictionary},
    {"ScrollView", make<kite::ui::ScrollView>, &WidgetPropertiesReader0250::setPropsForScrollViewFromJsonDictionary},
    {"TextArea", make<kite::ui::Label>, &WidgetPropertiesReader0250::setPropsForLabelFromJsonDictionary},
    {"TextButton", make<kite::ui::Button>, &WidgetPropertiesReader0250::setPropsForButtonFromJsonDictionary},
    {"TextField", make<kite::ui::TextField>, &WidgetPropertiesReader0250::setPropsForTextFieldFromJsonDictionary},
    {"ImageView", make<kite::ui::ImageView>, &WidgetPropertiesReader0250::setPropsForImageViewFromJsonDictionary},
    {"Panel", make<kite::ui::Layout>, &WidgetPropertiesReader0250::setPropsForLayoutFromJsonDictionary},
    {"Slider", make<kite::ui::Slider>, &WidgetPropertiesReader0250::setPropsForSliderFromJsonDictionary},
    {"LabelBMFont", make<kite::ui::LabelBMFont>,
     &WidgetPropertiesReader0250::setPropsForLabelBMFontFromJsonDictionary},
    {"DragPanel", make<kite::ui::ScrollView>, &WidgetPropertiesReader0250::setPropsForScrollViewFromJsonDictionary},
};

DictionaryHelper* json()
{
    return DictionaryHelper::shareHelper();
}

// Tells a missing option from one that holds the default. Setters use it where a missing option
// must leave the widget's own value alone.
bool has(const rapidjson::Value& options, const char* key)
{
    return json()->checkObjectExist_json(options, key);
}

// A missing number reads as 0 unless the caller gives another default, so callers guard options
// for which 0 would be a harmful value.
float number(const rapidjson::Value& options, const char* key, float def = 0)
{
    return json()->getFloatValue_json(options, key, def);
}

int integer(const rapidjson::Value& options, const char* key, int def = 0)
{
    return json()->getIntValue_json(options, key, def);
}

bool flag(const rapidjson::Value& options, const char* key)
{
    return json()->getBooleanValue_json(options, key);
}

/// A string option; def for a missing one or another type.
const char* text(const rapidjson::Value& options, const char* key, const char* def = "")
{
    return json()->getStringValue_json(options, key, def);
}

/// A colour channel of the file: its low 8 bits.
GLubyte channel(const rapidjson::Value& options, const char* key, int def)
{
    // Values outside 0 to 255 wrap instead of clamping: 256 becomes 0, 300 becomes 44 and -1
    // becomes 255.
    return static_cast<GLubyte>(integer(options, key, def) & 0xFF);
}

// The default applies to each channel separately: with a default of 255, a file that gives only
// red as 10 yields (10, 255, 255).
kite::ktColor3B color(const rapidjson::Value& options, const char* r, const char* g, const char* b, int def)
{
    return {channel(options, r, def), channel(options, g, def), channel(options, b, def)};
}

// Must be given the same merged flag as textureName: a merged name is a frame in a loaded sheet,
// any other is a file path.
kite::ui::TextureResType textureType(bool merged)
{
    return merged ? kite::ui::UI_TEX_TYPE_PLIST : kite::ui::UI_TEX_TYPE_LOCAL;
}

/// What the widgets take for "no texture".
const char* orNull(const std::string& name)
{
    // The pointer belongs to the string passed in, so callers keep that string in a local until
    // the load call is done.
    return name.empty() ? nullptr : name.c_str();
}

/// "scale9Width" and "scale9Height", only when both are there.
void setScale9Size(Widget* widget, const rapidjson::Value& options)
{
    // Replaces the size from "width" and "height": a 100 x 40 widget with scale9 values of 200 and
    // 80 ends up 200 x 80. With only one of the two present, 100 x 40 stays.
    if (has(options, "scale9Width") && has(options, "scale9Height"))
        widget->setSize(kite::KTSize(number(options, "scale9Width"), number(options, "scale9Height")));
}

} // namespace

Widget* WidgetPropertiesReader0250::createWidget(const rapidjson::Value& document, const std::string& filePath,
                                                  const char* fileName)
{
    // The shared steps call back into widgetFromJsonDictionary below for the tree itself.
    return readJsonDocument(document, filePath, fileName);
}

// Reads one widget and, depth first, everything under it. Null means that the nesting limit was
// reached or no widget could be made; the parent then leaves out that child and carries on with
// its siblings.
Widget* WidgetPropertiesReader0250::widgetFromJsonDictionary(const rapidjson::Value& object)
{
    if (!enterLevel())
        return nullptr;
    // Lives until this function returns, so the level covers the children's recursion and is
    // released on every return below.
    Level level{*this};
    // The default is an empty string rather than null, because a string_view can't be built from a
    // null pointer. A missing class name simply matches no table entry.
    const std::string_view className = text(object, "classname");
    Widget* widget = nullptr;
    for (const auto& c : kClasses)
        if (className == c.className) {
            // A null from create does no harm in the setter: casting null gives null, and the
            // setter returns at its type check.
            widget = c.create();
            (this->*c.setter)(widget, json()->getSubDictionary_json(object, "options"));
            break;
        }
    // Without a parent there is nothing to attach to, so the children of an unknown class are not
    // read either.
    if (widget == nullptr)
        return nullptr;
    // Children are added in file order, after the parent's own options have been applied.
    const int children = json()->getArrayCount_json(object, "children");
    for (int i = 0; i < children; ++i)
        if (Widget* child = widgetFromJsonDictionary(json()->getDictionaryFromArray_json(object, "children", i)))
            widget->addChild(child);
    return widget;
}

// Does nothing: in this format the options are applied by the setter from the class table, not by
// a reader object.
void WidgetPropertiesReader0250::setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol*, Widget*,
                                                                         const rapidjson::Value&)
{
}

// Does nothing, so custom options passed here have no effect on the widget.
void WidgetPropertiesReader0250::setPropsForAllCustomWidgetFromJsonDictionary(const std::string&, Widget*,
                                                                               const rapidjson::Value&)
{
}

// Binary layouts are not read by this class; the caller gets null whatever it passes.
Widget* WidgetPropertiesReader0250::createWidgetFromBinary(CsbLoader*, const stExpCsbNode*, const char*)
{
    return nullptr;
}

// Null as well, matching createWidgetFromBinary.
Widget* WidgetPropertiesReader0250::widgetFromBinary(CsbLoader*, const stExpCsbNode*)
{
    return nullptr;
}

void WidgetPropertiesReader0250::setPropsForAllWidgetFromBinary(WidgetReaderProtocol*, Widget*, CsbLoader*,
                                                                 const stExpCsbNode*)
{
}

// Resolves a texture option to what the load calls expect. With the folder "ui/", "a.png" becomes
// "ui/a.png"; when merged it stays "a.png", the name of a frame in a sheet.
std::string WidgetPropertiesReader0250::textureName(const rapidjson::Value& options, const char* key,
                                                    bool merged) const
{
    const std::string name = text(options, key);
    // An empty name must stay empty. With the folder put in front it would no longer be empty, and
    // orNull would pass the folder on as a texture.
    if (name.empty() || merged)
        return name;
    return m_strFilePath + name;
}

// Applies the options that all classes share. Setters call it before their own options, so a later
// step such as setScale9Size can override the size given here.
void WidgetPropertiesReader0250::setPropsForWidgetFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    if (has(options, "ignoreSize"))
        widget->ignoreContentAdaptWithSize(flag(options, "ignoreSize"));
    // Set even when the options are missing, which gives 0 x 0. A root whose content size is then
    // still zero takes the design size in sizeRoot.
    widget->setSize(kite::KTSize(number(options, "width"), number(options, "height")));
    widget->setTag(integer(options, "tag"));
    widget->setActionTag(integer(options, "actiontag"));
    widget->setTouchEnabled(flag(options, "touchAble"));
    widget->setName(text(options, "name", "default"));
    widget->setPosition(kite::KTPoint(number(options, "x"), number(options, "y")));
    // Guarded because a missing scale would read as 0 and collapse the widget; the same goes for
    // the vertical scale.
    if (has(options, "scaleX"))
        widget->setScaleX(number(options, "scaleX"));
    if (has(options, "scaleY"))
        widget->setScaleY(number(options, "scaleY"));
    if (has(options, "rotation"))
        widget->setRotation(number(options, "rotation"));
    // A missing option leaves the widget's own visibility untouched instead of forcing a value.
    if (has(options, "visible"))
        widget->setVisible(flag(options, "visible"));
    // Unguarded, so a missing order resets the widget to 0.
    widget->setZOrder(integer(options, "ZOrder"));
}

// The closing step of the setters: opacity, tint, anchor and flip.
void WidgetPropertiesReader0250::setColorPropsForWidgetFromJsonDictionary(Widget* widget,
                                                                          const rapidjson::Value& options)
{
    // Without the guard a missing opacity would read as 0 and make the widget fully transparent.
    if (has(options, "opacity"))
        widget->setOpacity(channel(options, "opacity", 0));
    // Missing channels default to 255, so a file without colours gives white, which leaves a
    // texture's colours unchanged.
    widget->setColor(color(options, "colorR", "colorG", "colorB", 255));
    // Centred by default, a container by its lower-left corner.
    const float anchor = widget->getWidgetType() == kite::ui::WidgetTypeWidget ? 0.5f : 0.0f;
    // Each axis falls back on its own: a plain widget whose file gives only an "anchorPointX" of
    // 0.2 is anchored at (0.2, 0.5).
    widget->setAnchorPoint(kite::KTPoint(has(options, "anchorPointX") ? number(options, "anchorPointX") : anchor,
                                         has(options, "anchorPointY") ? number(options, "anchorPointY") : anchor));
    widget->setFlipX(flag(options, "flipX"));
    widget->setFlipY(flag(options, "flipY"));
}

void WidgetPropertiesReader0250::setPropsForButtonFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    // A null widget or one of another type leaves here with no option applied, not even the common
    // ones.
    auto* button = dynamic_cast<kite::ui::Button*>(widget);
    if (button == nullptr)
        return;
    setPropsForWidgetFromJsonDictionary(widget, options);
    const bool scale9 = flag(options, "scale9Enable");
    button->setScale9Enabled(scale9);
    const bool merged = flag(options, "useMergedTexture");
    // All three states share one merged flag, so a button's textures come either all from sheets
    // or all from files.
    const std::string normal = textureName(options, "normal", merged);
    const std::string pressed = textureName(options, "pressed", merged);
    const std::string disabled = textureName(options, "disabled", merged);
    button->loadTextures(orNull(normal), orNull(pressed), orNull(disabled), textureType(merged));
    // Comes after the common options and the textures, so the scale9 size is the one that remains.
    if (scale9) {
        button->setCapInsets(WidgetReader::jsonCapInsets(options, 0));
        setScale9Size(widget, options);
    }
    // The null default separates a missing title, which changes nothing, from an empty one, which
    // is set as an empty title.
    if (const char* title = text(options, "text", nullptr))
        button->setTitleText(title);
    button->setTitleColor(color(options, "textColorR", "textColorG", "textColorB", 255));
    if (has(options, "fontSize"))
        button->setTitleFontSize(number(options, "fontSize"));
    if (const char* font = text(options, "fontName", nullptr))
        button->setTitleFontName(font);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForCheckBoxFromJsonDictionary(Widget* widget,
                                                                       const rapidjson::Value& options)
{
    auto* checkBox = dynamic_cast<kite::ui::CheckBox*>(widget);
    if (checkBox == nullptr)
        return;
    setPropsForWidgetFromJsonDictionary(widget, options);
    const bool merged = flag(options, "useMergedTexture");
    const std::string box = textureName(options, "backGroundBox", merged);
    const std::string boxSelected = textureName(options, "backGroundBoxSelected", merged);
    const std::string cross = textureName(options, "frontCross", merged);
    const std::string boxDisabled = textureName(options, "backGroundBoxDisabled", merged);
    const std::string crossDisabled = textureName(options, "frontCrossDisabled", merged);
    // Any of the five images may be absent and is then passed as null; the argument order is box,
    // selected box, cross, disabled box, disabled cross.
    checkBox->loadTextures(orNull(box), orNull(boxSelected), orNull(cross), orNull(boxDisabled),
                           orNull(crossDisabled), textureType(merged));
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForImageViewFromJsonDictionary(Widget* widget,
                                                                        const rapidjson::Value& options)
{
    auto* imageView = dynamic_cast<kite::ui::ImageView*>(widget);
    if (imageView == nullptr)
        return;
    setPropsForWidgetFromJsonDictionary(widget, options);
    const bool scale9 = flag(options, "scale9Enable");
    // Unlike the button, an image keeps its own scale9 state when the option is missing. The flag
    // read above still decides whether size and insets apply below.
    if (has(options, "scale9Enable"))
        imageView->setScale9Enabled(scale9);
    const bool merged = flag(options, "useMergedTexture");
    const std::string name = textureName(options, "fileName", merged);
    imageView->loadTexture(orNull(name), textureType(merged));
    // Stretching size and cap insets only matter for a scale9 image, so a plain one keeps its
    // "width" and "height".
    if (scale9) {
        setScale9Size(widget, options);
        imageView->setCapInsets(WidgetReader::jsonCapInsets(options, 0));
    }
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForLabelFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    auto* label = dynamic_cast<kite::ui::Label*>(widget);
    if (label == nullptr)
        return;
    setPropsForWidgetFromJsonDictionary(widget, options);
    label->setTouchScaleChangeEnabled(flag(options, "touchScaleEnable"));
    // Unguarded, so a missing text clears the label instead of keeping an earlier one.
    label->setText(text(options, "text"));
    if (has(options, "fontSize"))
        label->setFontSize(integer(options, "fontSize"));
    // A missing font name keeps the label's default font.
    if (const char* font = text(options, "fontName", nullptr))
        label->setFontName(font);
    // Alignment and area options are parsed and applied by helpers of WidgetReader, so a change
    // there affects this format too.
    WidgetReader::applyTextLayout(label, WidgetReader::jsonTextLayout(options));
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForLabelAtlasFromJsonDictionary(Widget* widget,
                                                                         const rapidjson::Value& options)
{
    auto* atlas = dynamic_cast<kite::ui::LabelAtlas*>(widget);
    if (atlas == nullptr)
        return;
    setPropsForWidgetFromJsonDictionary(widget, options);
    const std::string charMap = text(options, "charMapFile");
    // The atlas needs all five options together, and a non-empty map name. If one is missing the
    // whole block is skipped, while the common options and colours still apply.
    if (has(options, "stringValue") && has(options, "charMapFile") && has(options, "itemWidth") &&
        has(options, "itemHeight") && has(options, "startCharMap") && !charMap.empty()) {
        // Item sizes are pixels of the map; the label takes points.
        const float scale = kite::KTDirector::sharedDirector()->getContentScaleFactor();
        // With a content scale factor of 2, an item 24 pixels wide becomes 12 points. The map is
        // always a file in the layout's folder; a merged flag plays no part here.
        atlas->setProperty(text(options, "stringValue"), m_strFilePath + charMap,
                           kite::ktSaturate<int>(integer(options, "itemWidth") / scale),
                           kite::ktSaturate<int>(integer(options, "itemHeight") / scale),
                           text(options, "startCharMap"));
    }
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForLabelBMFontFromJsonDictionary(Widget* widget,
                                                                          const rapidjson::Value& options)
{
    auto* label = dynamic_cast<kite::ui::LabelBMFont*>(widget);
    if (label == nullptr)
        return;
    setPropsForWidgetFromJsonDictionary(widget, options);
    // The fixed false means that the font file is looked up in the layout's folder even if the
    // options ask for merged textures.
    const std::string font = textureName(options, "fileName", false);
    label->setFntFile(orNull(font));
    label->setText(text(options, "text"));
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForLoadingBarFromJsonDictionary(Widget* widget,
                                                                         const rapidjson::Value& options)
{
    auto* bar = dynamic_cast<kite::ui::LoadingBar*>(widget);
    if (bar == nullptr)
        return;
    setPropsForWidgetFromJsonDictionary(widget, options);
    const bool merged = flag(options, "useMergedTexture");
    const std::string name = textureName(options, "texture", merged);
    bar->loadTexture(orNull(name), textureType(merged));
    // Direction and percent both read as 0 when missing.
    bar->setDirection(integer(options, "direction"));
    bar->setPercent(integer(options, "percent"));
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForSliderFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    auto* slider = dynamic_cast<kite::ui::Slider*>(widget);
    if (slider == nullptr)
        return;
    setPropsForWidgetFromJsonDictionary(widget, options);
    // Concerns the bar's texture only; the ball images below are loaded the same way in either
    // case.
    const bool scale9 = flag(options, "barTextureScale9Enable");
    slider->setScale9Enabled(scale9);
    const float length = number(options, "length");
    const bool merged = flag(options, "useMergedTexture");
    // Without a bar file neither the bar texture nor the length is applied, and the slider keeps
    // the size from the common options.
    if (has(options, "barFileName")) {
        const std::string bar = textureName(options, "barFileName", merged);
        slider->loadBarTexture(orNull(bar), textureType(merged));
        // Must follow the bar load, because the height is taken from the slider's content size at
        // that point. Only the width comes from "length".
        if (scale9)
            slider->setSize(kite::KTSize(length, slider->getContentSize().height));
    }
    const std::string ballNormal = textureName(options, "ballNormal", merged);
    const std::string ballPressed = textureName(options, "ballPressed", merged);
    const std::string ballDisabled = textureName(options, "ballDisabled", merged);
    slider->loadSlidBallTextures(orNull(ballNormal), orNull(ballPressed), orNull(ballDisabled), textureType(merged));
    slider->setPercent(integer(options, "percent"));
    // Loaded whether or not the option exists; a missing name goes through as null.
    const std::string progress = textureName(options, "progressBarFileName", merged);
    slider->loadProgressBarTexture(orNull(progress), textureType(merged));
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForTextFieldFromJsonDictionary(Widget* widget,
                                                                        const rapidjson::Value& options)
{
    auto* field = dynamic_cast<kite::ui::TextField*>(widget);
    if (field == nullptr)
        return;
    setPropsForWidgetFromJsonDictionary(widget, options);
    // A missing placeholder leaves the field's own, whereas the text just below is always set, to
    // an empty string if missing.
    if (const char* placeHolder = text(options, "placeHolder", nullptr))
        field->setPlaceHolder(placeHolder);
    field->setText(text(options, "text"));
    if (has(options, "fontSize"))
        field->setFontSize(integer(options, "fontSize"));
    if (const char* font = text(options, "fontName", nullptr))
        field->setFontName(font);
    // Both dimensions are needed; one alone is ignored, so no touch area with a zero side arises
    // from a missing option.
    if (has(options, "touchSizeWidth") && has(options, "touchSizeHeight"))
        field->setTouchSize(kite::KTSize(number(options, "touchSizeWidth"), number(options, "touchSizeHeight")));
    const bool maxLengthEnabled = flag(options, "maxLengthEnable");
    field->setMaxLengthEnabled(maxLengthEnabled);
    // The limit is read only when enabled, so a stray "maxLength" in the file has no effect while
    // the flag is off.
    if (maxLengthEnabled)
        field->setMaxLength(integer(options, "maxLength"));
    const bool passwordEnabled = flag(options, "passwordEnable");
    field->setPasswordEnabled(passwordEnabled);
    if (passwordEnabled)
        field->setPasswordStyleText(text(options, "passwordStyleText", nullptr));
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

// Serves plain panels directly and is also the first step of the scroll view setter, so a change
// here reaches both.
void WidgetPropertiesReader0250::setPropsForLayoutFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    auto* layout = dynamic_cast<kite::ui::Layout*>(widget);
    if (layout == nullptr)
        return;
    setPropsForWidgetFromJsonDictionary(widget, options);
    // Scroll views clip by their own rule.
    if (dynamic_cast<kite::ui::ScrollView*>(widget) == nullptr)
        layout->setClippingEnabled(flag(options, "clipAble"));
    const bool scale9 = flag(options, "backGroundScale9Enable");
    layout->setBackGroundImageScale9Enabled(scale9);
    layout->setBackGroundColorVector(kite::KTPoint(number(options, "vectorX"), number(options, "vectorY")));
    const int colorType = integer(options, "colorType");
    // Checked before the cast so that a number outside the enum never reaches the layout, which
    // then keeps its current colour type.
    if (colorType >= kite::ui::LAYOUT_COLOR_NONE && colorType <= kite::ui::LAYOUT_COLOR_GRADIENT)
        layout->setBackGroundColorType(static_cast<kite::ui::LayoutBackGroundColorType>(colorType));
    // The gradient pair and the single colour below are both set whatever the colour type is.
    // Missing channels are 0, that is black, not white as for the widget's tint.
    layout->setBackGroundColor(color(options, "bgStartColorR", "bgStartColorG", "bgStartColorB", 0),
                               color(options, "bgEndColorR", "bgEndColorG", "bgEndColorB", 0));
    layout->setBackGroundColor(color(options, "bgColorR", "bgColorG", "bgColorB", 0));
    // Unguarded, unlike the widget's own opacity: a missing value makes the background colour
    // fully transparent.
    layout->setBackGroundColorOpacity(channel(options, "bgColorOpacity", 0));
    const bool merged = flag(options, "useMergedTexture");
    const std::string image = textureName(options, "backGroundImage", merged);
    layout->setBackGroundImage(orNull(image), textureType(merged));
    // Insets are read only for a scale9 background; otherwise the layout's own stay in place.
    if (scale9)
        layout->setBackGroundImageCapInsets(WidgetReader::jsonCapInsets(options, 0));
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0250::setPropsForScrollViewFromJsonDictionary(Widget* widget,
                                                                         const rapidjson::Value& options)
{
    auto* scrollView = dynamic_cast<kite::ui::ScrollView*>(widget);
    if (scrollView == nullptr)
        return;
    // Applies the common and background options too, so the outer size is already set when the
    // inner container gets its size below.
    setPropsForLayoutFromJsonDictionary(widget, options);
    // A missing inner width or height is passed as 0; nothing here falls back to the outer size.
    scrollView->setInnerContainerSize(kite::KTSize(number(options, "innerWidth"), number(options, "innerHeight")));
    scrollView->setDirection(integer(options, "direction"));
    scrollView->setBounceEnabled(flag(options, "bounceEnable"));
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

} // namespace kite::extension
