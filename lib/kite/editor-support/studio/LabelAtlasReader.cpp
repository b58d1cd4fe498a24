/*
 * Fills atlas labels from either the JSON or the binary form of a stored layout. Both paths first
 * check the widget's type, then hand text, image path, item size and first character to the label
 * in a single setProperty call. JSON reads them by name with fallbacks, while the binary path
 * gathers them from child nodes first.
 */
#include "kite/editor-support/studio/LabelAtlasReader.h"

#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/gui/LabelAtlas.h"
#include "kite/gui/ObjectFactory.h"

#include <rapidjson/document.h>

#include <climits>
#include <cmath>

namespace kite::extension {
namespace {

// Constructed during static initialisation, which ties the name to the creator before any layout
// is read.
const ObjectFactory::TInfo s_labelAtlasReaderType("LabelAtlasReader", &LabelAtlasReader::createInstance);

/// Drops the fraction; saturates at the int range (NaN gives 0).
int truncated(float value)
{
    // NaN is the one value that differs from itself, and converting it to int would be undefined.
    if (!(value == value))
        return 0;
    // INT_MAX rounds up to 2147483648 as a float, so equality must saturate as well.
    if (value >= static_cast<float>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<float>(INT_MIN))
        return INT_MIN;
    // Rounds towards zero: 24.9 gives 24 and -3.7 gives -3.
    return static_cast<int>(std::trunc(value));
}

} // namespace

LabelAtlasReader* LabelAtlasReader::getInstance()
{
    return instanceOf<LabelAtlasReader>();
}

kite::KTObject* LabelAtlasReader::createInstance()
{
    return getInstance();
}

void LabelAtlasReader::setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options)
{
    // A widget of another type is left untouched, before even the common properties are applied.
    auto* atlas = dynamic_cast<kite::ui::LabelAtlas*>(widget);
    if (atlas == nullptr)
        return;
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    const rapidjson::Value& charMap = json()->getSubDictionary_json(options, "charMapFileData");
    // Sprite frames cannot serve as a character map: only files are read.
    if (json()->getIntValue_json(charMap, "resourceType") == kite::ui::UI_TEX_TYPE_LOCAL)
        atlas->setProperty(json()->getStringValue_json(options, "stringValue", "0123456789"),
                           filePath() + json()->getStringValue_json(charMap, "path", ""),
                           json()->getIntValue_json(options, "itemWidth", 24),
                           json()->getIntValue_json(options, "itemHeight", 32),
                           json()->getStringValue_json(options, "startCharMap", ""));
    setColorPropsFromJsonDictionary(widget, options);
}

void LabelAtlasReader::setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options)
{
    auto* atlas = dynamic_cast<kite::ui::LabelAtlas*>(widget);
    if (atlas == nullptr)
        return;
    std::string text;
    std::string charMapFile;
    // Stays local if no image option is met, so setProperty still runs, then with an empty path.
    // Sizes start at 0 here, not at the 24 by 32 of the JSON path.
    int resourceType = kite::ui::UI_TEX_TYPE_LOCAL;
    float itemWidth = 0;
    float itemHeight = 0;
    std::string startCharMap;
    readBinaryOptions(widget, loader, options, [&](const stExpCsbNode& child, std::string_view key, const char* v) {
        if (key == "stringValue") {
            text = v;
        } else if (key == "charMapFileData") {
            // The local variable hides the method of the same name, hence the explicit this. The
            // type must be known before the path is resolved.
            resourceType = this->resourceType(loader, child);
            charMapFile = getResourcePath(loader, &child, resourceType);
        } else if (key == "itemWidth") {
            itemWidth = valueToFloat(v);
        } else if (key == "itemHeight") {
            itemHeight = valueToFloat(v);
        } else if (key == "startCharMap") {
            startCharMap = v;
        }
    });
    if (resourceType == kite::ui::UI_TEX_TYPE_LOCAL)
        atlas->setProperty(text, charMapFile, truncated(itemWidth), truncated(itemHeight), startCharMap);
    endSetBasicProperties(widget);
}

} // namespace kite::extension
