/*
 * Applies a saved text field's options to a TextField widget, from a JSON object or from a binary
 * option block, and leaves a widget of another type untouched. The JSON path sets a default for a
 * missing text or font option; the binary path acts only on keys that are present, so a missing
 * one leaves what the field already has. Both run the shared widget properties as well as the text
 * field's own.
 */
#include "kite/editor-support/studio/TextFieldReader.h"

#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/gui/ObjectFactory.h"
#include "kite/gui/TextField.h"

#include <rapidjson/document.h>

namespace kite::extension {
namespace {
const ObjectFactory::TInfo s_textFieldReaderType("TextFieldReader", &TextFieldReader::createInstance);
} // namespace

TextFieldReader* TextFieldReader::getInstance()
{
    return instanceOf<TextFieldReader>();
}

kite::KTObject* TextFieldReader::createInstance()
{
    return getInstance();
}

void TextFieldReader::setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options)
{
    auto* field = dynamic_cast<kite::ui::TextField*>(widget);
    if (field == nullptr)
        return;
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    // Without these four keys the field still gets a placeholder, a text, a size of 20 and a font
    // name, replacing whatever it had before.
    field->setPlaceHolder(json()->getStringValue_json(options, "placeHolder", "inputs words here"));
    field->setText(json()->getStringValue_json(options, "text", "Text Field"));
    field->setFontSize(json()->getIntValue_json(options, "fontSize", 20));
    field->setFontName(json()->getStringValue_json(options, "fontName", "微软雅黑"));
    // The touch size is set only when both halves are stored; with just one of them the field
    // keeps its current touch size.
    if (json()->checkObjectExist_json(options, "touchSizeWidth") &&
        json()->checkObjectExist_json(options, "touchSizeHeight"))
        field->setTouchSize(kite::KTSize(json()->getFloatValue_json(options, "touchSizeWidth"),
                                         json()->getFloatValue_json(options, "touchSizeHeight")));
    // The switch is set either way, but the limit only when it is on: an enabled field without
    // "maxLength" takes 10, and a disabled one keeps its old limit.
    const bool maxLengthEnabled = json()->getBooleanValue_json(options, "maxLengthEnable");
    field->setMaxLengthEnabled(maxLengthEnabled);
    if (maxLengthEnabled)
        field->setMaxLength(json()->getIntValue_json(options, "maxLength", 10));
    const bool passwordEnabled = json()->getBooleanValue_json(options, "passwordEnable");
    field->setPasswordEnabled(passwordEnabled);
    if (passwordEnabled)
        field->setPasswordStyleText(json()->getStringValue_json(options, "passwordStyleText", "*"));
    applyTextLayout(field, jsonTextLayout(options));
    setColorPropsFromJsonDictionary(widget, options);
}

void TextFieldReader::setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options)
{
    auto* field = dynamic_cast<kite::ui::TextField*>(widget);
    if (field == nullptr)
        return;
    // No text area or alignment keys here, and the maximum length and the
    // password character apply whether or not their switch is on.
    readBinaryOptions(widget, loader, options, [&](const stExpCsbNode&, std::string_view key, const char* v) {
        // The touch size comes as two keys, so each one rewrites its own half and reads the other
        // back from the field. Width 100 followed by height 40 ends as 100 by 40, and so does the
        // reverse order; a lone width keeps the field's current height.
        if (key == "placeHolder")
            field->setPlaceHolder(v);
        else if (key == "text")
            field->setText(v);
        else if (key == "fontSize")
            field->setFontSize(valueToInt(v));
        else if (key == "fontName")
            field->setFontName(v);
        else if (key == "touchSizeWidth")
            field->setTouchSize(kite::KTSize(valueToFloat(v), field->getTouchSize().height));
        else if (key == "touchSizeHeight")
            field->setTouchSize(kite::KTSize(field->getTouchSize().width, valueToFloat(v)));
        else if (key == "maxLengthEnable")
            field->setMaxLengthEnabled(valueToBool(v));
        else if (key == "maxLength")
            field->setMaxLength(valueToInt(v));
        else if (key == "passwordEnable")
            field->setPasswordEnabled(valueToBool(v));
        else if (key == "passwordStyleText")
            field->setPasswordStyleText(v);
    });
    endSetBasicProperties(widget);
}

} // namespace kite::extension
