/*
 * Applies a saved slider's options to a Slider widget, from a JSON object or from a binary option
 * block. A widget that is not a Slider is left untouched. The JSON path asks for each key by name
 * and so fixes its own order, while the binary path takes keys as they are stored and holds back
 * the values that depend on others. In both, the nine-slice size needs the bar image loaded first,
 * because its height comes from the content size.
 */
#include "kite/editor-support/studio/SliderReader.h"

#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/gui/ObjectFactory.h"
#include "kite/gui/Slider.h"

#include <rapidjson/document.h>

namespace kite::extension {
namespace {
const ObjectFactory::TInfo s_sliderReaderType("SliderReader", &SliderReader::createInstance);
} // namespace

SliderReader* SliderReader::getInstance()
{
    return instanceOf<SliderReader>();
}

kite::KTObject* SliderReader::createInstance()
{
    // The factory's caller gets the shared reader, not a new object of its own.
    return getInstance();
}

void SliderReader::setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options)
{
    auto* slider = dynamic_cast<kite::ui::Slider*>(widget);
    if (slider == nullptr)
        return;
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    const bool scale9 = json()->getBooleanValue_json(options, "scale9Enable");
    slider->setScale9Enabled(scale9);
    // Read in either mode but used only with nine-slice on. With no "length" and a bar whose
    // content is 20 high, the slider becomes 290 by 20.
    const float barLength = json()->getFloatValue_json(options, "length", 290);
    loadJsonResource(slider, &kite::ui::Slider::loadBarTexture, options, "barFileNameData");
    // Stretched to the bar length at the height of the bar just loaded.
    if (scale9)
        slider->setSize(kite::KTSize(barLength, slider->getContentSize().height));
    loadJsonResource(slider, &kite::ui::Slider::loadSlidBallTextureNormal, options, "ballNormalData");
    loadJsonResource(slider, &kite::ui::Slider::loadSlidBallTexturePressed, options, "ballPressedData");
    loadJsonResource(slider, &kite::ui::Slider::loadSlidBallTextureDisabled, options, "ballDisabledData");
    slider->setPercent(json()->getIntValue_json(options, "percent"));
    loadJsonResource(slider, &kite::ui::Slider::loadProgressBarTexture, options, "progressBarData");
    setColorPropsFromJsonDictionary(widget, options);
}

void SliderReader::setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options)
{
    auto* slider = dynamic_cast<kite::ui::Slider*>(widget);
    if (slider == nullptr)
        return;
    int percent = 0;
    float barLength = 0;
    // Images and the nine-slice switch are applied as their keys turn up; percent and bar length
    // are only noted, because the images may still follow them in the block.
    readBinaryOptions(widget, loader, options, [&](const stExpCsbNode& child, std::string_view key, const char* v) {
        if (key == "scale9Enable")
            slider->setScale9Enabled(valueToBool(v));
        else if (key == "percent")
            percent = valueToInt(v);
        else if (key == "barFileNameData")
            loadBinaryResource(slider, &kite::ui::Slider::loadBarTexture, loader, child);
        else if (key == "length")
            barLength = valueToFloat(v);
        else if (key == "ballNormalData")
            loadBinaryResource(slider, &kite::ui::Slider::loadSlidBallTextureNormal, loader, child);
        else if (key == "ballPressedData")
            loadBinaryResource(slider, &kite::ui::Slider::loadSlidBallTexturePressed, loader, child);
        else if (key == "ballDisabledData")
            loadBinaryResource(slider, &kite::ui::Slider::loadSlidBallTextureDisabled, loader, child);
        else if (key == "progressBarData")
            loadBinaryResource(slider, &kite::ui::Slider::loadProgressBarTexture, loader, child);
    });
    endSetBasicProperties(widget);
    // Set after the walk, so the bar and progress images of this block are already in place
    // whatever the key order.
    slider->setPercent(percent);
    // The mode is asked of the slider, as the walk keeps no copy of the switch. This comes after
    // the basic properties, so the nine-slice size has the last word here. A block without
    // "length" gives width 0, not the 290 of the JSON path.
    if (slider->isScale9Enabled())
        slider->setSize(kite::KTSize(barLength, slider->getContentSize().height));
}

} // namespace kite::extension
