/*
 * Applies stored button options to a Button, from JSON or from .csb members. Both paths let
 * WidgetReader handle the common properties first, then load the state images and set the title.
 * The JSON path looks options up by key and so chooses its own order; the .csb path takes members
 * as they come, and gathers values that belong together in locals until the pass is over.
 */
#include "kite/editor-support/studio/ButtonReader.h"

#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/gui/Button.h"
#include "kite/gui/ObjectFactory.h"

#include <rapidjson/document.h>

namespace kite::extension {
namespace {
// Its constructor does the registering during static initialisation; the object is not used again
// here.
const ObjectFactory::TInfo s_buttonReaderType("ButtonReader", &ButtonReader::createInstance);
} // namespace

ButtonReader* ButtonReader::getInstance()
{
    return instanceOf<ButtonReader>();
}

kite::KTObject* ButtonReader::createInstance()
{
    return getInstance();
}

void ButtonReader::setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options)
{
    // A null widget or one that is not a Button is left untouched, common properties included.
    auto* button = dynamic_cast<kite::ui::Button*>(widget);
    if (button == nullptr)
        return;
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    // Nine-slice first, so the images load into renderers of that kind.
    const bool scale9 = json()->getBooleanValue_json(options, "scale9Enable");
    button->setScale9Enabled(scale9);
    loadJsonResource(button, &kite::ui::Button::loadTextureNormal, options, "normalData");
    loadJsonResource(button, &kite::ui::Button::loadTexturePressed, options, "pressedData");
    loadJsonResource(button, &kite::ui::Button::loadTextureDisabled, options, "disabledData");
    if (scale9) {
        button->setCapInsets(jsonCapInsets(options, 0));
        // Both sides must be present: with only a width stored, the button keeps the size it
        // already has.
        if (json()->checkObjectExist_json(options, "scale9Width") &&
            json()->checkObjectExist_json(options, "scale9Height"))
            button->setSize(kite::KTSize(json()->getFloatValue_json(options, "scale9Width"),
                                         json()->getFloatValue_json(options, "scale9Height")));
    }
    // A missing text leaves the current title in place, whereas colour, font size and font name
    // are always written, with defaults when absent.
    if (json()->checkObjectExist_json(options, "text"))
        button->setTitleText(json()->getStringValue_json(options, "text", ""));
    // The cast keeps the low byte, so a stored 300 becomes 44.
    button->setTitleColor({static_cast<GLubyte>(json()->getIntValue_json(options, "textColorR", 255)),
                           static_cast<GLubyte>(json()->getIntValue_json(options, "textColorG", 255)),
                           static_cast<GLubyte>(json()->getIntValue_json(options, "textColorB", 255))});
    button->setTitleFontSize(json()->getFloatValue_json(options, "fontSize", 14));
    button->setTitleFontName(json()->getStringValue_json(options, "fontName", "微软雅黑"));
    setColorPropsFromJsonDictionary(widget, options);
}

void ButtonReader::setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options)
{
    auto* button = dynamic_cast<kite::ui::Button*>(widget);
    if (button == nullptr)
        return;
    WidgetReader::setPropsFromBinary(widget, loader, options);
    kite::KTRect capInsets;
    kite::KTSize scale9Size;
    // White to begin with, so a channel that is not stored stays 255.
    kite::ktColor3B titleColor = {255, 255, 255};
    // Insets, size and colour arrive as separate members, so each branch fills one field and the
    // setters run once after the pass.
    readBinaryOptions(widget, loader, options, [&](const stExpCsbNode& child, std::string_view key, const char* v) {
        if (key == "scale9Enable")
            button->setScale9Enabled(valueToBool(v));
        else if (key == "normalData")
            loadBinaryResource(button, &kite::ui::Button::loadTextureNormal, loader, child);
        else if (key == "pressedData")
            loadBinaryResource(button, &kite::ui::Button::loadTexturePressed, loader, child);
        else if (key == "disabledData")
            loadBinaryResource(button, &kite::ui::Button::loadTextureDisabled, loader, child);
        else if (key == "text")
            button->setTitleText(v);
        else if (binaryCapInset(key, v, capInsets))
            return;
        else if (key == "scale9Width")
            scale9Size.width = valueToFloat(v);
        else if (key == "scale9Height")
            scale9Size.height = valueToFloat(v);
        else if (key == "textColorR")
            titleColor.r = static_cast<GLubyte>(valueToInt(v));
        else if (key == "textColorG")
            titleColor.g = static_cast<GLubyte>(valueToInt(v));
        else if (key == "textColorB")
            titleColor.b = static_cast<GLubyte>(valueToInt(v));
        else if (key == "fontSize")
            button->setTitleFontSize(valueToFloat(v));
        else if (key == "fontName")
            button->setTitleFontName(v);
    });
    endSetBasicProperties(widget);
    // Asks the button rather than a local flag, since scale9Enable was applied during the pass.
    // The size is set after endSetBasicProperties so that the nine-slice size is the last one
    // given.
    if (button->isScale9Enabled()) {
        button->setCapInsets(capInsets);
        button->setSize(scale9Size);
    }
    button->setTitleColor(titleColor);
}

} // namespace kite::extension
