/*
 * Fills plain text labels from JSON or binary options. JSON looks up each property by name and
 * supplies a fallback, then applies the layout and the colour. The binary path walks the option
 * nodes and sets each property as it appears, so an absent one leaves the label's value alone.
 */
#include "kite/editor-support/studio/LabelReader.h"

#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/editor-support/studio/EditorFile.h"
#include "kite/gui/Label.h"
#include "kite/gui/ObjectFactory.h"

#include <rapidjson/document.h>

#include <string>

namespace kite::extension {
namespace {

const ObjectFactory::TInfo s_labelReaderType("LabelReader", &LabelReader::createInstance);

/// Whether the name ends in ".ttf" in any letter case: a font file beside
/// the UI file rather than a system font.
bool isFontFile(const std::string& name)
{
    // Only the extension is compared, in upper case, so "Title.ttf" counts and "Arial" does not.
    return EditorFile::upperExtension(name) == ".TTF";
}

} // namespace

LabelReader* LabelReader::getInstance()
{
    return instanceOf<LabelReader>();
}

kite::KTObject* LabelReader::createInstance()
{
    return getInstance();
}

void LabelReader::setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options)
{
    // The cast gives null for a null widget or another type, and nothing is then changed.
    auto* label = dynamic_cast<kite::ui::Label*>(widget);
    if (label == nullptr)
        return;
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    label->setTouchScaleChangeEnabled(json()->getBooleanValue_json(options, "touchScaleEnable"));
    label->setText(json()->getStringValue_json(options, "text", "Text Label"));
    // Size 20 applies when the option is missing.
    label->setFontSize(json()->getIntValue_json(options, "fontSize", 20));
    const std::string fontName = json()->getStringValue_json(options, "fontName", "微软雅黑");
    // A font file is found relative to the layout's folder, while a system font name must be
    // passed on without a path.
    label->setFontName(isFontFile(fontName) ? filePath() + fontName : fontName);
    applyTextLayout(label, jsonTextLayout(options));
    setColorPropsFromJsonDictionary(widget, options);
}

void LabelReader::setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options)
{
    auto* label = dynamic_cast<kite::ui::Label*>(widget);
    if (label == nullptr)
        return;
    readBinaryOptions(widget, loader, options, [&](const stExpCsbNode&, std::string_view key, const char* v) {
        if (key == "touchScaleEnable") {
            label->setTouchScaleChangeEnabled(valueToBool(v));
        } else if (key == "text") {
            label->setText(v);
        } else if (key == "fontSize") {
            label->setFontSize(valueToInt(v));
        } else if (key == "fontName") {
            label->setFontName(filePath() + v);
        } else if (key == "areaWidth") {
            // Width and height arrive as separate options, so each keeps the other's current
            // value: 200 and then 50 ends as 200 by 50, in either order.
            label->setTextAreaSize(kite::KTSize(valueToFloat(v), label->getTextAreaSize().height));
        } else if (key == "areaHeight") {
            label->setTextAreaSize(kite::KTSize(label->getTextAreaSize().width, valueToFloat(v)));
        } else if (key == "hAlignment") {
            // Left unset until asEnum accepts the number, so it may be read only inside the if; a
            // refused number keeps the label's alignment.
            kite::KTTextAlignment horizontal;
            if (asEnum(valueToInt(v), kite::kKTTextAlignmentRight, horizontal))
                label->setTextHorizontalAlignment(horizontal);
        } else if (key == "vAlignment") {
            kite::KTVerticalTextAlignment vertical;
            if (asEnum(valueToInt(v), kite::kKTVerticalTextAlignmentBottom, vertical))
                label->setTextVerticalAlignment(vertical);
        }
    });
    // Comes after the walk, once all options have been seen.
    endSetBasicProperties(widget);
}

} // namespace kite::extension
