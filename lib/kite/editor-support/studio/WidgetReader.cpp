/*
 * Applies the options that widget classes share, and supplies value parsing, resource paths, cap
 * insets and text layout to more specific readers. JSON options can be looked up by key, so they
 * are applied in a fixed order. Binary options arrive one key at a time: setPropsFromBinary()
 * applies them directly, while a full loop calls beginSetBasicProperties(), then
 * setBasicProperty() for each key, then endSetBasicProperties(). Between those calls the values
 * wait in member fields of a shared reader, so one widget must be finished before the next one
 * starts.
 */
#include "kite/editor-support/studio/WidgetReader.h"

#include "kite/core/director/KTDirector.h"
#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/editor-support/studio/GUIReader.h"
#include "kite/editor-support/studio/timeline/TimelineActionData.h"
#include "kite/gui/LinearLayoutParameter.h"
#include "kite/gui/ObjectFactory.h"
#include "kite/gui/RelativeLayoutParameter.h"

#include <rapidjson/document.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace kite::extension {

using kite::ui::Widget;

namespace {

// Ties the name "WidgetReader" to createInstance() during static initialisation, so the object
// factory can find this reader by name without any explicit setup call.
const ObjectFactory::TInfo s_widgetReaderType("WidgetReader", &WidgetReader::createInstance);

void setLayoutParameterFromJson(Widget* widget, const rapidjson::Value& options)
{
    DictionaryHelper* json = DictionaryHelper::shareHelper();
    const rapidjson::Value& p = json->getSubDictionary_json(options, "layoutParameter");
    kite::ui::LayoutParameter* parameter = nullptr;
    switch (json->getIntValue_json(p, "type")) {
    case kite::ui::LAYOUT_PARAMETER_RELATIVE: {
        auto* relative = kite::ui::RelativeLayoutParameter::create();
        relative->setRelativeName(json->getStringValue_json(p, "relativeName"));
        relative->setRelativeToWidgetName(json->getStringValue_json(p, "relativeToName"));
        relative->setAlign(json->getIntValue_json(p, "align"));
        parameter = relative;
        break;
    }
    case kite::ui::LAYOUT_PARAMETER_LINEAR: {
        auto* linear = kite::ui::LinearLayoutParameter::create();
        linear->setGravity(json->getIntValue_json(p, "gravity"));
        parameter = linear;
        break;
    }
    // Any other type leaves the widget's layout parameter as it was. Returning here also keeps the
    // margin code below from running on a null parameter.
    default:
        return;
    }
    parameter->setMargin(kite::ui::Margin(
        json->getFloatValue_json(p, "marginLeft"), json->getFloatValue_json(p, "marginTop"),
        json->getFloatValue_json(p, "marginRight"), json->getFloatValue_json(p, "marginDown")));
    widget->setLayoutParameter(parameter);
}

void setLayoutParameterFromBinary(Widget* widget, const CsbLoader* loader, const stExpCsbNode& node)
{
    // The "type" key may come after the keys that depend on it, so both kinds are filled side by
    // side and the choice is made at the end. The one not chosen is never given to the widget.
    auto* linear = kite::ui::LinearLayoutParameter::create();
    auto* relative = kite::ui::RelativeLayoutParameter::create();
    kite::ui::Margin margin;
    // Stands for a node in which no "type" was found.
    int type = -1;
    const stExpCsbNode* children = node.GetChildArray(loader);
    for (int i = 0; i < node.GetChildNum(); ++i) {
        const std::string_view key = children[i].GetName(loader);
        const char* value = children[i].GetValue(loader);
        if (key == "type")
            type = WidgetReader::valueToInt(value);
        else if (key == "gravity")
            linear->setGravity(WidgetReader::valueToInt(value));
        else if (key == "relativeName")
            relative->setRelativeName(value);
        else if (key == "relativeToName")
            relative->setRelativeToWidgetName(value);
        else if (key == "align")
            relative->setAlign(WidgetReader::valueToInt(value));
        else if (key == "marginLeft")
            margin.left = WidgetReader::valueToFloat(value);
        else if (key == "marginTop")
            margin.top = WidgetReader::valueToFloat(value);
        else if (key == "marginRight")
            margin.right = WidgetReader::valueToFloat(value);
        else if (key == "marginDown")
            margin.bottom = WidgetReader::valueToFloat(value);
    }
    // Margins are common to both kinds and are gathered first, because their keys too may stand
    // anywhere in the node. "marginDown" is the file's word for the bottom margin.
    linear->setMargin(margin);
    relative->setMargin(margin);
    if (type == kite::ui::LAYOUT_PARAMETER_LINEAR)
        widget->setLayoutParameter(linear);
    else if (type == kite::ui::LAYOUT_PARAMETER_RELATIVE)
        widget->setLayoutParameter(relative);
}

/// The anchor a widget gets without anchor keys: centred for a plain
/// widget, the lower-left corner for a container.
float defaultAnchor(const Widget* widget)
{
    return widget->getWidgetType() == kite::ui::WidgetTypeWidget ? 0.5f : 0.0f;
}

} // namespace

WidgetReader* WidgetReader::getInstance()
{
    return instanceOf<WidgetReader>();
}

// Hands out the shared instance instead of a new object, so readers obtained by name through the
// factory and through getInstance() are the same one, with the same fields.
kite::KTObject* WidgetReader::createInstance()
{
    return getInstance();
}

DictionaryHelper* WidgetReader::json()
{
    return DictionaryHelper::shareHelper();
}

const std::string& WidgetReader::filePath()
{
    return GUIReader::shareReader()->getFilePath();
}

int WidgetReader::valueToInt(const char* value)
{
    // Parsing stops at the first character that does not belong to a number: "12.7" gives 12, and
    // text without a leading number gives 0. Where long is wider than int, the result is clamped
    // instead of wrapped, so "5000000000" gives 2147483647.
    const long number = std::strtol(value, nullptr, 10);
    return number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : static_cast<int>(number);
}

bool WidgetReader::valueToBool(const char* value)
{
    // Only the number 1 counts as true. "0", "2" and a word such as "true", which parses as 0, are
    // all false.
    return valueToInt(value) == 1;
}

float WidgetReader::valueToFloat(const char* value)
{
    return static_cast<float>(std::atof(value));
}

// Most keys have a fallback when absent, so the widget is set even for keys the file leaves out.
// "ignoreSize", "visible" and "layoutParameter" are tested first, and without them the widget
// keeps what it has.
void WidgetReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    if (json()->checkObjectExist_json(options, "ignoreSize"))
        widget->ignoreContentAdaptWithSize(json()->getBooleanValue_json(options, "ignoreSize"));
    kite::ui::SizeType sizeType;
    // asEnum() checks the number against the last enumerator. A number it refuses never becomes an
    // enum value, and the widget keeps its current type.
    if (asEnum(json()->getIntValue_json(options, "sizeType"), kite::ui::SIZE_PERCENT, sizeType))
        widget->setSizeType(sizeType);
    kite::ui::PositionType positionType;
    if (asEnum(json()->getIntValue_json(options, "positionType"), kite::ui::POSITION_PERCENT, positionType))
        widget->setPositionType(positionType);
    widget->setSizePercent(kite::KTPoint(json()->getFloatValue_json(options, "sizePercentX"),
                                         json()->getFloatValue_json(options, "sizePercentY")));
    widget->setPositionPercent(kite::KTPoint(json()->getFloatValue_json(options, "positionPercentX"),
                                             json()->getFloatValue_json(options, "positionPercentY")));
    widget->setSize(kite::KTSize(json()->getFloatValue_json(options, "width"),
                                 json()->getFloatValue_json(options, "height")));
    widget->setTag(json()->getIntValue_json(options, "tag"));
    // Two keys differ only in the case of one letter: "actiontag" becomes the widget's action tag,
    // while "actionTag" goes into the timeline data stored as its user object. They are not
    // interchangeable.
    widget->setActionTag(json()->getIntValue_json(options, "actiontag"));
    widget->setUserObject(studio::timeline::TimelineActionData::create(json()->getIntValue_json(options, "actionTag")));
    widget->setTouchEnabled(json()->getBooleanValue_json(options, "touchAble"));
    widget->setName(json()->getStringValue_json(options, "name", "default"));
    widget->setPosition(kite::KTPoint(json()->getFloatValue_json(options, "x"), json()->getFloatValue_json(options, "y")));
    // Scale falls back to 1, the neutral factor, since a scale of 0 would shrink the widget to
    // nothing.
    widget->setScaleX(json()->getFloatValue_json(options, "scaleX", 1.0f));
    widget->setScaleY(json()->getFloatValue_json(options, "scaleY", 1.0f));
    widget->setRotation(json()->getFloatValue_json(options, "rotation"));
    if (json()->checkObjectExist_json(options, "visible"))
        widget->setVisible(json()->getBooleanValue_json(options, "visible"));
    widget->setZOrder(json()->getIntValue_json(options, "ZOrder"));
    if (json()->checkObjectExist_json(options, "layoutParameter"))
        setLayoutParameterFromJson(widget, options);
}

void WidgetReader::setColorPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    // Colour values are used modulo 256: the editor writes bytes.
    widget->setOpacity(static_cast<GLubyte>(json()->getIntValue_json(options, "opacity", 255)));
    // The colour is changed only when all three channels are present; with one missing, the widget
    // keeps its colour. The binary path differs: there a missing channel counts as 255.
    if (json()->checkObjectExist_json(options, "colorR") && json()->checkObjectExist_json(options, "colorG") &&
        json()->checkObjectExist_json(options, "colorB"))
        widget->setColor({static_cast<GLubyte>(json()->getIntValue_json(options, "colorR")),
                          static_cast<GLubyte>(json()->getIntValue_json(options, "colorG")),
                          static_cast<GLubyte>(json()->getIntValue_json(options, "colorB"))});
    // An anchor is set in every case, and each axis falls back by itself. A plain widget with only
    // "anchorPointX" at 0.2 ends up with (0.2, 0.5), a container with (0.2, 0).
    const float x = json()->checkObjectExist_json(options, "anchorPointX")
                        ? json()->getFloatValue_json(options, "anchorPointX")
                        : defaultAnchor(widget);
    const float y = json()->checkObjectExist_json(options, "anchorPointY")
                        ? json()->getFloatValue_json(options, "anchorPointY")
                        : defaultAnchor(widget);
    widget->setAnchorPoint(kite::KTPoint(x, y));
    widget->setFlipX(json()->getBooleanValue_json(options, "flipX"));
    widget->setFlipY(json()->getBooleanValue_json(options, "flipY"));
}

// Applies each key to the widget at once, without the fields that the begin and end calls work
// with. Paired values arrive as two separate keys, so each branch sets its own half and reads the
// other back from the widget. Opacity, colour, flips, anchor and "adaptScreen" are not handled in
// this pass.
void WidgetReader::setPropsFromBinary(Widget* widget, CsbLoader* loader, const stExpCsbNode* options)
{
    forEachChild(loader, options, [&](const stExpCsbNode& child, std::string_view key, const char* value) {
        if (key == "ignoreSize") {
            widget->ignoreContentAdaptWithSize(valueToBool(value));
        } else if (key == "sizePercentX") {
            widget->setSizePercent(kite::KTPoint(valueToFloat(value), widget->getSizePercent().y));
        } else if (key == "sizePercentY") {
            widget->setSizePercent(kite::KTPoint(widget->getSizePercent().x, valueToFloat(value)));
        } else if (key == "positionPercentX") {
            widget->setPositionPercent(kite::KTPoint(valueToFloat(value), widget->getPositionPercent().y));
        } else if (key == "positionPercentY") {
            widget->setPositionPercent(kite::KTPoint(widget->getPositionPercent().x, valueToFloat(value)));
        } else if (key == "width") {
            widget->setSize(kite::KTSize(valueToFloat(value), widget->getSize().height));
        } else if (key == "height") {
            widget->setSize(kite::KTSize(widget->getSize().width, valueToFloat(value)));
        } else if (key == "x") {
            widget->setPosition(kite::KTPoint(valueToFloat(value), widget->getPosition().y));
        } else if (key == "y") {
            widget->setPosition(kite::KTPoint(widget->getPosition().x, valueToFloat(value)));
        } else if (key == "sizeType" || key == "positionType" || key == "tag" || key == "actiontag" ||
                   key == "touchAble" || key == "name" || key == "scaleX" || key == "scaleY" || key == "rotation" ||
                   key == "visible" || key == "ZOrder" || key == "layoutParameter") {
            // The keys this pre-pass shares with the full loop act the same way.
            setBasicProperty(widget, loader, child, key, value);
        }
    });
}

// Must run before the first setBasicProperty() of a widget. Position, opacity and anchor start
// from the widget's present values, so a key missing from the file leaves them unchanged. Colour
// starts from white instead: a file with only "colorR" at 10 gives (10, 255, 255).
void WidgetReader::beginSetBasicProperties(Widget* widget)
{
    m_position = widget->getPosition();
    m_color = {255, 255, 255};
    widget->setColor(m_color);
    m_opacity = widget->getOpacity();
    m_originalAnchorPoint = widget->getAnchorPoint();
}

// Writes the gathered values to the widget once all keys have been seen. Until this call,
// position, size, percentages, colour, opacity and anchor from the full loop have no effect on it.
void WidgetReader::endSetBasicProperties(Widget* widget)
{
    widget->setPositionPercent(kite::KTPoint(m_positionPercentX, m_positionPercentY));
    widget->setSizePercent(kite::KTPoint(m_sizePercentX, m_sizePercentY));
    // Decided here and not when the key is read, because "width" and "height" may follow
    // "adaptScreen". The window size replaces both: with a 480 by 320 window, a stored width of
    // 100 becomes 480.
    if (m_isAdaptScreen) {
        const kite::KTSize& window = kite::KTDirector::sharedDirector()->getWinSize();
        m_width = window.width;
        m_height = window.height;
    }
    widget->setOpacity(static_cast<GLubyte>(m_opacity));
    widget->setColor(m_color);
    widget->setSize(kite::KTSize(m_width, m_height));
    widget->setAnchorPoint(m_originalAnchorPoint);
    widget->setPosition(m_position);
}

// Returns true when the key belongs to the shared set, even if its value was refused, and false
// otherwise, so a more specific reader can go on to test its own keys. Simple properties go to the
// widget at once; paired values, colour and opacity are held for endSetBasicProperties().
bool WidgetReader::setBasicProperty(Widget* widget, const CsbLoader* loader, const stExpCsbNode& child,
                                    std::string_view key, const char* value)
{
    if (key == "ignoreSize") {
        widget->ignoreContentAdaptWithSize(valueToBool(value));
    } else if (key == "sizeType") {
        kite::ui::SizeType type;
        if (asEnum(valueToInt(value), kite::ui::SIZE_PERCENT, type))
            widget->setSizeType(type);
    } else if (key == "positionType") {
        kite::ui::PositionType type;
        if (asEnum(valueToInt(value), kite::ui::POSITION_PERCENT, type))
            widget->setPositionType(type);
    } else if (key == "sizePercentX") {
        m_sizePercentX = valueToFloat(value);
    } else if (key == "sizePercentY") {
        m_sizePercentY = valueToFloat(value);
    } else if (key == "positionPercentX") {
        m_positionPercentX = valueToFloat(value);
    } else if (key == "positionPercentY") {
        m_positionPercentY = valueToFloat(value);
    } else if (key == "adaptScreen") {
        m_isAdaptScreen = valueToBool(value);
    } else if (key == "width") {
        m_width = valueToFloat(value);
    } else if (key == "height") {
        m_height = valueToFloat(value);
    } else if (key == "tag") {
        widget->setTag(valueToInt(value));
    } else if (key == "actiontag") {
        widget->setActionTag(valueToInt(value));
    } else if (key == "touchAble") {
        widget->setTouchEnabled(valueToBool(value));
    } else if (key == "name") {
        // An empty name is replaced by "default", the same name the JSON path gives a widget
        // without one.
        widget->setName(value[0] != '\0' ? value : "default");
    } else if (key == "x") {
        m_position.x = valueToFloat(value);
    } else if (key == "y") {
        m_position.y = valueToFloat(value);
    } else if (key == "scaleX") {
        widget->setScaleX(valueToFloat(value));
    } else if (key == "scaleY") {
        widget->setScaleY(valueToFloat(value));
    } else if (key == "rotation") {
        widget->setRotation(valueToFloat(value));
    } else if (key == "visible") {
        widget->setVisible(valueToBool(value));
    } else if (key == "ZOrder") {
        widget->setZOrder(valueToInt(value));
    } else if (key == "layoutParameter") {
        setLayoutParameterFromBinary(widget, loader, child);
    } else if (key == "opacity") {
        // The cast keeps the low byte, so "300" becomes 44 and "-1" becomes 255.
        m_opacity = static_cast<GLubyte>(valueToInt(value));
    } else if (key == "colorR") {
        m_color.r = static_cast<GLubyte>(valueToInt(value));
    } else if (key == "colorG") {
        m_color.g = static_cast<GLubyte>(valueToInt(value));
    } else if (key == "colorB") {
        m_color.b = static_cast<GLubyte>(valueToInt(value));
    } else if (key == "flipX") {
        widget->setFlipX(valueToBool(value));
    } else if (key == "flipY") {
        widget->setFlipY(valueToBool(value));
    } else if (key == "anchorPointX") {
        m_originalAnchorPoint.x = valueToFloat(value);
    } else if (key == "anchorPointY") {
        m_originalAnchorPoint.y = valueToFloat(value);
    } else {
        return false;
    }
    return true;
}

int WidgetReader::resourceType(const CsbLoader* loader, const stExpCsbNode& resource)
{
    // The type is found by position, as the third child, and not by name. A shorter node is
    // answered with -1 before the array is indexed.
    if (resource.GetChildNum() < 3)
        return -1;
    return valueToInt(resource.GetChildArray(loader)[2].GetValue(loader));
}

// The path is the first child's value. An empty result means there is nothing to load: the node
// has no children, the path is too short, or the texture type is neither of the two known ones.
std::string WidgetReader::getResourcePath(const CsbLoader* loader, const stExpCsbNode* resource, int texType)
{
    if (resource->GetChildNum() < 1)
        return {};
    const std::string path = resource->GetChildArray(loader)->GetValue(loader);
    // Paths of one or two characters count as no path; "a.b", with three, is the shortest
    // accepted.
    if (path.size() <= 2)
        return {};
    // A local file is joined to the layout's folder by plain concatenation, so the folder must
    // already end in its separator. A sprite-frame name is a key in the frame cache and gets no
    // folder.
    if (texType == kite::ui::UI_TEX_TYPE_LOCAL)
        return filePath() + path;
    if (texType == kite::ui::UI_TEX_TYPE_PLIST)
        return path;
    return {};
}

// The caller's default applies to width and height alone, each by itself: with a default of 1 and
// only "capInsetsWidth" at 20, the size is 20 by 1.
kite::KTRect WidgetReader::jsonCapInsets(const rapidjson::Value& options, float sizeDefault)
{
    return kite::KTRect(json()->getFloatValue_json(options, "capInsetsX"), json()->getFloatValue_json(options, "capInsetsY"),
                        json()->getFloatValue_json(options, "capInsetsWidth", sizeDefault),
                        json()->getFloatValue_json(options, "capInsetsHeight", sizeDefault));
}

// Fills one component per call, so the rectangle is complete only after all keys have passed
// through, and a component without a key keeps the caller's starting value. False means the key is
// not a cap inset and is still to be handled.
bool WidgetReader::binaryCapInset(std::string_view key, const char* value, kite::KTRect& capInsets)
{
    if (key == "capInsetsX")
        capInsets.origin.x = valueToFloat(value);
    else if (key == "capInsetsY")
        capInsets.origin.y = valueToFloat(value);
    else if (key == "capInsetsWidth")
        capInsets.size.width = valueToFloat(value);
    else if (key == "capInsetsHeight")
        capInsets.size.height = valueToFloat(value);
    else
        return false;
    return true;
}

WidgetReader::TextLayout WidgetReader::jsonTextLayout(const rapidjson::Value& options)
{
    TextLayout layout;
    // The area counts only when both of its keys exist. It is filled in regardless, so users must
    // test the flag and not the size. An alignment flag likewise stays false if asEnum() refuses
    // the number.
    layout.hasArea = json()->checkObjectExist_json(options, "areaWidth") && json()->checkObjectExist_json(options, "areaHeight");
    layout.area = kite::KTSize(json()->getFloatValue_json(options, "areaWidth"), json()->getFloatValue_json(options, "areaHeight"));
    layout.hasHorizontal = json()->checkObjectExist_json(options, "hAlignment") &&
                           asEnum(json()->getIntValue_json(options, "hAlignment"), kite::kKTTextAlignmentRight,
                                  layout.horizontal);
    layout.hasVertical = json()->checkObjectExist_json(options, "vAlignment") &&
                         asEnum(json()->getIntValue_json(options, "vAlignment"), kite::kKTVerticalTextAlignmentBottom,
                                layout.vertical);
    return layout;
}

// The result tells whether the resource type is known, not whether a name was found. A local
// resource with an empty path returns true and leaves the caller's name untouched, while a
// sprite-frame resource without a path clears it. With the folder "ui/", a local "a.png" gives
// "ui/a.png".
bool WidgetReader::jsonResource(const rapidjson::Value& options, const char* key, std::string& name, int& type)
{
    const rapidjson::Value& resource = json()->getSubDictionary_json(options, key);
    type = json()->getIntValue_json(resource, "resourceType");
    const char* path = json()->getStringValue_json(resource, "path");
    if (type == kite::ui::UI_TEX_TYPE_LOCAL) {
        if (path != nullptr && path[0] != '\0')
            name = filePath() + path;
        return true;
    }
    if (type == kite::ui::UI_TEX_TYPE_PLIST) {
        name = path != nullptr ? path : "";
        return true;
    }
    return false;
}

} // namespace kite::extension
