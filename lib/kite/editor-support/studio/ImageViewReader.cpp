/*
 * Applies stored editor options to an image view, either from a JSON object or from a binary node
 * tree. Both paths first check that the widget really is an image view, then let the base reader
 * set the common properties, then add the image options. The JSON path asks for each option by
 * key, while the binary path reacts to members in the order they come. One shared reader serves
 * all widgets, and it keeps nothing between calls.
 */
#include "kite/editor-support/studio/ImageViewReader.h"

#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/gui/ImageView.h"
#include "kite/gui/ObjectFactory.h"

#include <rapidjson/document.h>

namespace kite::extension {
namespace {
const ObjectFactory::TInfo s_imageViewReaderType("ImageViewReader", &ImageViewReader::createInstance);
} // namespace

ImageViewReader* ImageViewReader::getInstance()
{
    return instanceOf<ImageViewReader>();
}

kite::KTObject* ImageViewReader::createInstance()
{
    return getInstance();
}

void ImageViewReader::setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options)
{
    auto* imageView = dynamic_cast<kite::ui::ImageView*>(widget);
    if (imageView == nullptr)
        return;
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    loadJsonResource(imageView, &kite::ui::ImageView::loadTexture, options, "fileNameData");
    const bool scale9 = json()->getBooleanValue_json(options, "scale9Enable");
    imageView->setScale9Enabled(scale9);
    if (scale9) {
        // A missing side falls back to 80: options with only a scale9Width of 200 give 200 x 80.
        imageView->setSize(kite::KTSize(json()->getFloatValue_json(options, "scale9Width", 80),
                                        json()->getFloatValue_json(options, "scale9Height", 80)));
        imageView->setCapInsets(jsonCapInsets(options, 1));
    }
    setColorPropsFromJsonDictionary(widget, options);
}

void ImageViewReader::setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options)
{
    auto* imageView = dynamic_cast<kite::ui::ImageView*>(widget);
    if (imageView == nullptr)
        return;
    WidgetReader::setPropsFromBinary(widget, loader, options);
    // Gathered during the loop and applied after it, because the scale9Enable member may come
    // before or after the inset members.
    kite::KTRect capInsets;
    // Width and height are separate members, so each branch keeps the other side as the view
    // reports it: for a view of 10 x 10, a width of 200 asks for 200 x 10.
    readBinaryOptions(widget, loader, options, [&](const stExpCsbNode& child, std::string_view key, const char* v) {
        if (key == "scale9Enable")
            imageView->setScale9Enabled(valueToBool(v));
        else if (key == "fileNameData")
            loadBinaryResource(imageView, &kite::ui::ImageView::loadTexture, loader, child);
        else if (key == "scale9Width")
            imageView->setSize(kite::KTSize(valueToFloat(v), imageView->getSize().height));
        else if (key == "scale9Height")
            imageView->setSize(kite::KTSize(imageView->getSize().width, valueToFloat(v)));
        else if (binaryCapInset(key, v, capInsets))
            return;
    });
    if (imageView->isScale9Enabled())
        imageView->setCapInsets(capInsets);
    endSetBasicProperties(widget);
}

} // namespace kite::extension
