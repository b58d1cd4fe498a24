/*
 * Fills bitmap-font labels from JSON or binary options. The JSON path sets the common properties,
 * the font, the text and then the colour; the binary path applies font and text as their nodes
 * turn up and finishes with the basic properties.
 */
#include "kite/editor-support/studio/LabelBMFontReader.h"

#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/gui/LabelBMFont.h"
#include "kite/gui/ObjectFactory.h"

#include <rapidjson/document.h>

namespace kite::extension {
namespace {
const ObjectFactory::TInfo s_labelBMFontReaderType("LabelBMFontReader", &LabelBMFontReader::createInstance);
} // namespace

LabelBMFontReader* LabelBMFontReader::getInstance()
{
    return instanceOf<LabelBMFontReader>();
}

kite::KTObject* LabelBMFontReader::createInstance()
{
    return getInstance();
}

void LabelBMFontReader::setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options)
{
    // Anything but a bitmap-font label is ignored entirely.
    auto* label = dynamic_cast<kite::ui::LabelBMFont*>(widget);
    if (label == nullptr)
        return;
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    const rapidjson::Value& font = json()->getSubDictionary_json(options, "fileNameData");
    // Fonts come from files only.
    const char* path = json()->getStringValue_json(font, "path");
    // The path has no fallback and may be null, which must not be appended to a string; the label
    // then keeps its font.
    if (json()->getIntValue_json(font, "resourceType") == kite::ui::UI_TEX_TYPE_LOCAL && path != nullptr)
        label->setFntFile((filePath() + path).c_str());
    // Runs even when no font was set, with a placeholder for missing text.
    label->setText(json()->getStringValue_json(options, "text", "Text Label"));
    setColorPropsFromJsonDictionary(widget, options);
}

void LabelBMFontReader::setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options)
{
    auto* label = dynamic_cast<kite::ui::LabelBMFont*>(widget);
    if (label == nullptr)
        return;
    readBinaryOptions(widget, loader, options, [&](const stExpCsbNode& child, std::string_view key, const char* v) {
        // Options that are absent change nothing here, so no placeholder text is written, unlike
        // in JSON.
        if (key == "fileNameData") {
            const int type = resourceType(loader, child);
            if (type == kite::ui::UI_TEX_TYPE_LOCAL)
                label->setFntFile(getResourcePath(loader, &child, type).c_str());
        } else if (key == "text") {
            label->setText(v);
        }
    });
    endSetBasicProperties(widget);
}

} // namespace kite::extension
