/*
 * Turns stored editor options into calls on a layout, from either a JSON dictionary or a binary
 * node tree. Both entry points cast the widget to a layout first, let the base WidgetReader apply
 * the common options, then set the background, clipping and layout type. The JSON path looks keys
 * up by name with defaults, so it can apply most values directly. The binary path meets keys in
 * stored order, so it gathers split values in a local BinaryBackground and applies them after the
 * loop. Helpers at the top hold the class-dependent default colours and the range checks both
 * paths share.
 */
#include "kite/editor-support/studio/LayoutReader.h"

#include "kite/core/director/KTDirector.h"
#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/gui/Layout.h"
#include "kite/gui/ListView.h"
#include "kite/gui/ObjectFactory.h"
#include "kite/gui/PageView.h"
#include "kite/gui/ScrollView.h"

#include <rapidjson/document.h>

namespace kite::extension {
namespace {

// Constructing this record during static initialisation registers the creator, so the factory can
// find the reader by name without other code calling it first.
const ObjectFactory::TInfo s_layoutReaderType("LayoutReader", &LayoutReader::createInstance);

/// The background colours a JSON layout gets without colour keys.
struct BackgroundDefaults {
    // The single colour goes to the one-argument setBackGroundColor; start and end go to the
    // two-argument, gradient form.
    kite::ktColor3B colour;
    kite::ktColor3B start;
    kite::ktColor3B end;
};

/// By the layout's class, the most derived first (a list view is also a scroll view).
BackgroundDefaults backgroundDefaults(const kite::ui::Layout* layout)
{
    // The order of these casts matters: with the scroll view test first, a list view would get
    // 255, 150, 100 instead of its own 150, 150, 255.
    if (dynamic_cast<const kite::ui::PageView*>(layout) != nullptr)
        return {{150, 150, 100}, {255, 255, 255}, {255, 150, 100}};
    if (dynamic_cast<const kite::ui::ListView*>(layout) != nullptr)
        return {{150, 150, 255}, {255, 255, 255}, {150, 150, 255}};
    if (dynamic_cast<const kite::ui::ScrollView*>(layout) != nullptr)
        return {{255, 150, 100}, {255, 255, 255}, {255, 150, 100}};
    // Plain layouts and those of other derived classes end here.
    return {{150, 200, 255}, {255, 255, 255}, {150, 200, 255}};
}

/// Three colour keys with their defaults; bytes, modulo 256.
kite::ktColor3B jsonColour(DictionaryHelper* json, const rapidjson::Value& options, const char* r, const char* g,
                           const char* b, const kite::ktColor3B& fallback)
{
    // The fallback works per channel: a page view whose options hold just bgColorG = 10 gets 150,
    // 10, 100. The cast keeps the low eight bits, so 300 becomes 44 and -1 becomes 255.
    return {static_cast<GLubyte>(json->getIntValue_json(options, r, fallback.r)),
            static_cast<GLubyte>(json->getIntValue_json(options, g, fallback.g)),
            static_cast<GLubyte>(json->getIntValue_json(options, b, fallback.b))};
}

/// The working values of one .csb options loop; all start at 0.
struct BinaryBackground {
    // A key missing from the binary options therefore yields 0, where the JSON path may have
    // another default, such as 100 for bgColorOpacity.
    kite::ktColor3B colour{};
    kite::ktColor3B start{};
    kite::ktColor3B end{};
    kite::KTPoint vector;
    int opacity = 0;
    int colourType = 0;
    kite::KTRect capInsets;
    int layoutType = 0;

    /// Collects a key of the layout's own; false for others.
    bool read(std::string_view key, const char* v)
    {
        // Each row pairs a key with two member pointers: which of the three colours, then which
        // channel of it. "bgEndColorG" thus writes end.g, and a new colour key needs just a new
        // row.
        static constexpr struct {
            const char* key;
            kite::ktColor3B BinaryBackground::*colour;
            unsigned char kite::ktColor3B::*channel;
        } kChannels[] = {
            {"bgColorR", &BinaryBackground::colour, &kite::ktColor3B::r},
            {"bgColorG", &BinaryBackground::colour, &kite::ktColor3B::g},
            {"bgColorB", &BinaryBackground::colour, &kite::ktColor3B::b},
            {"bgStartColorR", &BinaryBackground::start, &kite::ktColor3B::r},
            {"bgStartColorG", &BinaryBackground::start, &kite::ktColor3B::g},
            {"bgStartColorB", &BinaryBackground::start, &kite::ktColor3B::b},
            {"bgEndColorR", &BinaryBackground::end, &kite::ktColor3B::r},
            {"bgEndColorG", &BinaryBackground::end, &kite::ktColor3B::g},
            {"bgEndColorB", &BinaryBackground::end, &kite::ktColor3B::b},
        };
        for (const auto& channel : kChannels)
            if (key == channel.key) {
                (this->*channel.colour).*channel.channel = static_cast<GLubyte>(WidgetReader::valueToInt(v));
                return true;
            }
        // These keys hold one whole value each. Returning false for an unknown key lets the caller
        // try it as a cap inset.
        if (key == "vectorX")
            vector.x = WidgetReader::valueToFloat(v);
        else if (key == "vectorY")
            vector.y = WidgetReader::valueToFloat(v);
        else if (key == "bgColorOpacity")
            opacity = WidgetReader::valueToInt(v);
        else if (key == "colorType")
            colourType = WidgetReader::valueToInt(v);
        else if (key == "layoutType")
            layoutType = WidgetReader::valueToInt(v);
        else
            return false;
        return true;
    }
};

/// Values outside the enumerations leave the layout's own.
void setColourType(kite::ui::Layout* layout, int value)
{
    // The check comes before the cast and relies on NONE being the lowest and GRADIENT the highest
    // enumerator; a type added beyond them would be ignored until the bounds change.
    if (value >= kite::ui::LAYOUT_COLOR_NONE && value <= kite::ui::LAYOUT_COLOR_GRADIENT)
        layout->setBackGroundColorType(static_cast<kite::ui::LayoutBackGroundColorType>(value));
}

// Same rule as setColourType, with ABSOLUTE and RELATIVE as the bounds.
void setLayoutType(kite::ui::Layout* layout, int value)
{
    if (value >= kite::ui::LAYOUT_ABSOLUTE && value <= kite::ui::LAYOUT_RELATIVE)
        layout->setLayoutType(static_cast<kite::ui::LayoutType>(value));
}

} // namespace

LayoutReader* LayoutReader::getInstance()
{
    return instanceOf<LayoutReader>();
}

// Callers of the factory share one reader, so nothing about a particular widget may be expected to
// last in its fields between reads.
kite::KTObject* LayoutReader::createInstance()
{
    return getInstance();
}

void LayoutReader::setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options)
{
    // The cast also gives null for a null widget, so such a call does nothing.
    auto* layout = dynamic_cast<kite::ui::Layout*>(widget);
    if (layout == nullptr)
        return;
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    DictionaryHelper* helper = json();
    // With adaptScreen set, the stored width and height are ignored and the window size of the
    // moment is used.
    if (helper->getBooleanValue_json(options, "adaptScreen"))
        layout->setSize(kite::KTDirector::sharedDirector()->getWinSize());
    else
        layout->setSize(kite::KTSize(helper->getFloatValue_json(options, "width"),
                                     helper->getFloatValue_json(options, "height")));
    layout->setClippingEnabled(helper->getBooleanValue_json(options, "clipAble"));
    const bool scale9 = helper->getBooleanValue_json(options, "backGroundScale9Enable");
    layout->setBackGroundImageScale9Enabled(scale9);
    const BackgroundDefaults defaults = backgroundDefaults(layout);
    const kite::ktColor3B colour = jsonColour(helper, options, "bgColorR", "bgColorG", "bgColorB", defaults.colour);
    const kite::ktColor3B start =
        jsonColour(helper, options, "bgStartColorR", "bgStartColorG", "bgStartColorB", defaults.start);
    const kite::ktColor3B end = jsonColour(helper, options, "bgEndColorR", "bgEndColorG", "bgEndColorB", defaults.end);
    layout->setBackGroundColorVector(
        kite::KTPoint(helper->getFloatValue_json(options, "vectorX"), helper->getFloatValue_json(options, "vectorY", -0.5f)));
    // Without the key the opacity is 100, not 255; the value is narrowed to a byte when it is
    // applied below.
    const int colourOpacity = helper->getIntValue_json(options, "bgColorOpacity", 100);
    setColourType(layout, helper->getIntValue_json(options, "colorType", kite::ui::LAYOUT_COLOR_SOLID));
    // Two overloads: this one sets the gradient pair, the next the solid colour. Both are set
    // whatever the colour type, so a later change of type finds its colours in place.
    layout->setBackGroundColor(start, end);
    layout->setBackGroundColor(colour);
    layout->setBackGroundColorOpacity(static_cast<GLubyte>(colourOpacity));
    loadJsonResource(layout, &kite::ui::Layout::setBackGroundImage, options, "backGroundImageData");
    layout->setBackGroundImageColor(jsonColour(helper, options, "colorR", "colorG", "colorB", {255, 255, 255}));
    layout->setBackGroundImageOpacity(static_cast<GLubyte>(helper->getIntValue_json(options, "opacity", 255)));
    // Cap insets are read and set just for nine-slice backgrounds.
    if (scale9)
        layout->setBackGroundImageCapInsets(jsonCapInsets(options, 1));
    setLayoutType(layout, helper->getIntValue_json(options, "layoutType"));
    setColorPropsFromJsonDictionary(widget, options);
}

void LayoutReader::setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options)
{
    auto* layout = dynamic_cast<kite::ui::Layout*>(widget);
    if (layout == nullptr)
        return;
    WidgetReader::setPropsFromBinary(widget, loader, options);
    // Local to the call, so values from one layout can't leak into the next one read by the shared
    // instance.
    BinaryBackground background;
    // Keys that stand alone act on the layout at once; the others are collected, and a key nobody
    // claims is offered to binaryCapInset.
    readBinaryOptions(widget, loader, options, [&](const stExpCsbNode& child, std::string_view key, const char* v) {
        if (key == "clipAble")
            layout->setClippingEnabled(valueToBool(v));
        else if (key == "backGroundScale9Enable")
            layout->setBackGroundImageScale9Enabled(valueToBool(v));
        else if (key == "backGroundImageData")
            loadBinaryResource(layout, &kite::ui::Layout::setBackGroundImage, loader, child);
        else if (!background.read(key, v))
            binaryCapInset(key, v, background.capInsets);
    });
    // Applied after the loop because a vector or colour is spread over several keys, which may
    // come in any order.
    layout->setBackGroundColorVector(background.vector);
    setColourType(layout, background.colourType);
    layout->setBackGroundColor(background.start, background.end);
    layout->setBackGroundColor(background.colour);
    layout->setBackGroundColorOpacity(static_cast<GLubyte>(background.opacity));
    // Image colour and opacity come from the reader's inherited fields, since BinaryBackground has
    // no keys for them.
    layout->setBackGroundImageColor(m_color);
    layout->setBackGroundImageOpacity(static_cast<GLubyte>(m_opacity));
    // The layout itself is asked, as the loop has already passed the stored flag to it.
    if (layout->isBackGroundImageScale9Enabled())
        layout->setBackGroundImageCapInsets(background.capInsets);
    endSetBasicProperties(widget);
    setLayoutType(layout, background.layoutType);
}

} // namespace kite::extension
