/*
 * Shared steps of the JSON layout readers, with the rules that tie widget classes to reader names.
 * readJsonDocument drives one read: it records the folder, loads the sprite sheets, stores the
 * design size, lets the subclass build the tree through widgetFromJsonDictionary, and hands the
 * root to the animations. That order matters, since the subclass reads the folder from
 * m_strFilePath while it builds. The depth counter bounds the subclass's recursion and is shared
 * between enterLevel and the Level guard.
 */
#include "kite/editor-support/studio/WidgetPropertiesReader.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"
#include "kite/editor-support/studio/ActionManager.h"
#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/editor-support/studio/GUIReader.h"
#include "kite/editor-support/studio/WidgetReaderProtocol.h"
#include "kite/gui/Button.h"
#include "kite/gui/CheckBox.h"
#include "kite/gui/ImageView.h"
#include "kite/gui/Label.h"
#include "kite/gui/LabelAtlas.h"
#include "kite/gui/LabelBMFont.h"
#include "kite/gui/Layout.h"
#include "kite/gui/ListView.h"
#include "kite/gui/LoadingBar.h"
#include "kite/gui/ObjectFactory.h"
#include "kite/gui/PageView.h"
#include "kite/gui/Slider.h"
#include "kite/gui/TextField.h"

#include <rapidjson/document.h>

#include <cstdio>

namespace kite::extension {

using kite::ui::Widget;

Widget* WidgetPropertiesReader::createGUI(const std::string& className)
{
    // The cast turns a factory result that isn't a widget into null, so callers have one failure
    // value to check.
    return dynamic_cast<Widget*>(ObjectFactory::getInstance()->createGUI(className));
}

WidgetReaderProtocol* WidgetPropertiesReader::createWidgetReaderProtocol(const std::string& readerName)
{
    return dynamic_cast<WidgetReaderProtocol*>(ObjectFactory::getInstance()->createObject(readerName));
}

std::string WidgetPropertiesReader::getWidgetReaderClassName(const std::string& className)
{
    // A name outside the three cases passes through unchanged: "CheckBox" gives "CheckBoxReader",
    // and an unknown "Foo" gives "FooReader". Whether such a reader exists only shows when it is
    // created.
    std::string name = className;
    if (name == "Panel")
        name = "Layout";
    else if (name == "LabelArea")
        name = "Label";
    else if (name == "TextButton")
        name = "Button";
    return name + "Reader";
}

std::string WidgetPropertiesReader::getWidgetReaderClassName(Widget* widget)
{
    if (widget == nullptr)
        return {};
    // Derived classes first: the first match names the reader.
    if (dynamic_cast<kite::ui::Button*>(widget) != nullptr)
        return "ButtonReader";
    if (dynamic_cast<kite::ui::CheckBox*>(widget) != nullptr)
        return "CheckBoxReader";
    if (dynamic_cast<kite::ui::ImageView*>(widget) != nullptr)
        return "ImageViewReader";
    if (dynamic_cast<kite::ui::LabelAtlas*>(widget) != nullptr)
        return "LabelAtlasReader";
    if (dynamic_cast<kite::ui::LabelBMFont*>(widget) != nullptr)
        return "LabelBMFontReader";
    if (dynamic_cast<kite::ui::Label*>(widget) != nullptr)
        return "LabelReader";
    if (dynamic_cast<kite::ui::LoadingBar*>(widget) != nullptr)
        return "LoadingBarReader";
    if (dynamic_cast<kite::ui::Slider*>(widget) != nullptr)
        return "SliderReader";
    if (dynamic_cast<kite::ui::TextField*>(widget) != nullptr)
        return "TextFieldReader";
    // ListView must stay ahead of ScrollView, and both ahead of Layout, or a more general reader
    // would be picked.
    if (dynamic_cast<kite::ui::ListView*>(widget) != nullptr)
        return "ListViewReader";
    if (dynamic_cast<kite::ui::ScrollView*>(widget) != nullptr)
        return "ScrollViewReader";
    if (dynamic_cast<kite::ui::PageView*>(widget) != nullptr)
        return "PageViewReader";
    if (dynamic_cast<kite::ui::Layout*>(widget) != nullptr)
        return "LayoutReader";
    // A non-null widget that matches none of the types above gets the plain reader.
    return "WidgetReader";
}

Widget* WidgetPropertiesReader::readJsonDocument(const rapidjson::Value& document, const std::string& filePath,
                                                 const char* fileName)
{
    DictionaryHelper* json = DictionaryHelper::shareHelper();
    // Set first, because the sheet names below and the subclass's texture paths are appended to
    // it.
    m_strFilePath = filePath;
    const int textures = json->getArrayCount_json(document, "textures");
    // Sheets go into the shared frame cache before the tree is built, so widgets can name their
    // frames. An entry without a name is skipped.
    for (int i = 0; i < textures; ++i)
        if (const char* name = json->getStringValueFromArray_json(document, "textures", i))
            kite::KTSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile((filePath + name).c_str());
    const float width = json->getFloatValue_json(document, "designWidth");
    const float height = json->getFloatValue_json(document, "designHeight");
    // Only reports the problem; reading goes on and storeDesignSize picks the fallback.
    if (width <= 0 || height <= 0) {
        std::printf("Read design size error!\n");
        std::fflush(stdout);
    }
    storeDesignSize(fileName, width, height);
    Widget* widget = widgetFromJsonDictionary(json->getSubDictionary_json(document, "widgetTree"));
    sizeRoot(widget, width, height);
    // Runs last because it needs the finished root, which is passed on even when it is null.
    ActionManager::shareManager()->initWithDictionary(fileName, json->getSubDictionary_json(document, "animation"),
                                                      widget);
    return widget;
}

void WidgetPropertiesReader::storeDesignSize(const char* fileName, float width, float height)
{
    // One bad dimension discards both: 960 x 0 stores the window size, not a width of 960.
    const kite::KTSize size =
        width <= 0 || height <= 0 ? kite::KTDirector::sharedDirector()->getWinSize() : kite::KTSize(width, height);
    GUIReader::shareReader()->storeFileDesignSize(fileName, size);
}

void WidgetPropertiesReader::sizeRoot(Widget* widget, float width, float height)
{
    if (widget != nullptr && widget->getContentSize().equals(kite::KTSizeZero))
        widget->setSize(kite::KTSize(width, height));
}

bool WidgetPropertiesReader::enterLevel()
{
    // The root takes the first level, raising the count from 0 to 1. The 64th nested widget raises
    // it to 64, and the next one down is refused.
    if (m_depth >= kMaxDepth) {
        if (!m_depthLogged)
            kite::KTLog("A UI layout nests widgets deeper than %d levels: the deeper ones are not read", kMaxDepth);
        m_depthLogged = true;
        return false;
    }
    // Raised only on success. The caller must then create a Level, whose destructor lowers it
    // again; creating one after a refusal would unbalance the count.
    ++m_depth;
    return true;
}

} // namespace kite::extension
