/*
 * Loads the five check box images by matching option keys against one table of loader methods. The
 * JSON path walks the table and looks up each key; the .csb path walks the stored members and
 * looks each one up in the table. Either way a widget that is not a CheckBox is left alone.
 */
#include "kite/editor-support/studio/CheckBoxReader.h"

#include "kite/gui/CheckBox.h"
#include "kite/gui/ObjectFactory.h"

#include <rapidjson/document.h>

namespace kite::extension {
namespace {

const ObjectFactory::TInfo s_checkBoxReaderType("CheckBoxReader", &CheckBoxReader::createInstance);

using Load = void (kite::ui::CheckBox::*)(const char*, kite::ui::TextureResType);

/// The five images, in the order the JSON path loads them.
const struct {
    const char* key;
    // A pointer to the member function that loads this image; adding an image to both paths takes
    // one more table row.
    Load load;
} kImages[] = {
    {"backGroundBoxData", &kite::ui::CheckBox::loadTextureBackGround},
    {"backGroundBoxSelectedData", &kite::ui::CheckBox::loadTextureBackGroundSelected},
    {"frontCrossData", &kite::ui::CheckBox::loadTextureFrontCross},
    {"backGroundBoxDisabledData", &kite::ui::CheckBox::loadTextureBackGroundDisabled},
    {"frontCrossDisabledData", &kite::ui::CheckBox::loadTextureFrontCrossDisabled},
};

} // namespace

CheckBoxReader* CheckBoxReader::getInstance()
{
    return instanceOf<CheckBoxReader>();
}

kite::KTObject* CheckBoxReader::createInstance()
{
    return getInstance();
}

void CheckBoxReader::setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options)
{
    auto* checkBox = dynamic_cast<kite::ui::CheckBox*>(widget);
    if (checkBox == nullptr)
        return;
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    for (const auto& image : kImages)
        loadJsonResource(checkBox, image.load, options, image.key);
    setColorPropsFromJsonDictionary(widget, options);
}

void CheckBoxReader::setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options)
{
    auto* checkBox = dynamic_cast<kite::ui::CheckBox*>(widget);
    if (checkBox == nullptr)
        return;
    // Images load in the order the members are stored, which may differ from the table's. A key
    // without a table row loads nothing here.
    readBinaryOptions(widget, loader, options, [&](const stExpCsbNode& child, std::string_view key, const char*) {
        for (const auto& image : kImages)
            if (key == image.key) {
                loadBinaryResource(checkBox, image.load, loader, child);
                // The keys are distinct, so no later row could match.
                return;
            }
    });
    endSetBasicProperties(widget);
}

} // namespace kite::extension
