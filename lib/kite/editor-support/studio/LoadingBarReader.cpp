/*
 * Sets up a loading bar from JSON or binary options, with WidgetReader doing the common part
 * first. Percent and cap insets depend on the rest of the bar's setup, so the binary path holds
 * them back until its loop is done.
 */
#include "kite/editor-support/studio/LoadingBarReader.h"

#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/gui/LoadingBar.h"
#include "kite/gui/ObjectFactory.h"

#include <rapidjson/document.h>

namespace kite::extension {
namespace {
// Registers the creator during static initialisation.
const ObjectFactory::TInfo s_loadingBarReaderType("LoadingBarReader", &LoadingBarReader::createInstance);
} // namespace

LoadingBarReader* LoadingBarReader::getInstance()
{
    return instanceOf<LoadingBarReader>();
}

kite::KTObject* LoadingBarReader::createInstance()
{
    return getInstance();
}

void LoadingBarReader::setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options)
{
    auto* bar = dynamic_cast<kite::ui::LoadingBar*>(widget);
    if (bar == nullptr)
        return;
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    loadJsonResource(bar, &kite::ui::LoadingBar::loadTexture, options, "textureData");
    const bool scale9 = json()->getBooleanValue_json(options, "scale9Enable");
    bar->setScale9Enabled(scale9);
    // Width and height are set again here, after nine-slice mode is on, so that the stored size
    // applies to the bar in that mode.
    if (scale9) {
        bar->setCapInsets(jsonCapInsets(options, 1));
        bar->setSize(kite::KTSize(json()->getFloatValue_json(options, "width"),
                                  json()->getFloatValue_json(options, "height")));
    }
    bar->setDirection(json()->getIntValue_json(options, "direction"));
    // A bar without a stored percent is shown full.
    bar->setPercent(json()->getIntValue_json(options, "percent", 100));
    setColorPropsFromJsonDictionary(widget, options);
}

void LoadingBarReader::setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options)
{
    auto* bar = dynamic_cast<kite::ui::LoadingBar*>(widget);
    if (bar == nullptr)
        return;
    WidgetReader::setPropsFromBinary(widget, loader, options);
    // Stays 0 if the key is absent, unlike the 100 of the JSON path.
    int percent = 0;
    kite::KTRect capInsets;
    readBinaryOptions(widget, loader, options, [&](const stExpCsbNode& child, std::string_view key, const char* v) {
        if (key == "scale9Enable")
            bar->setScale9Enabled(valueToBool(v));
        else if (key == "textureData")
            loadBinaryResource(bar, &kite::ui::LoadingBar::loadTexture, loader, child);
        else if (key == "direction")
            bar->setDirection(valueToInt(v));
        else if (key == "percent")
            percent = valueToInt(v);
        else
            binaryCapInset(key, v, capInsets);
    });
    endSetBasicProperties(widget);
    // Set after the loop, when the texture, direction and basic properties are in place whatever
    // order their keys came in.
    bar->setPercent(percent);
    // Tested on the bar, because the flag may come after the inset keys in the options.
    if (bar->isScale9Enabled())
        bar->setCapInsets(capInsets);
}

} // namespace kite::extension
