/*
 * Turns a parsed layout, JSON or binary, into a widget tree. Both formats follow the same path: a
 * recursive function makes the widget by class name, lets a reader set its options, then builds
 * each child and hands it to attachChild(). The binary side walks the nodes itself, so it also
 * loads sprite sheets, design size and animations here, while the JSON side leaves the document
 * level to readJsonDocument(). Custom options from either format meet in applyCustomProperty(),
 * which parses them and passes them to a callback registered with the GUI reader.
 */
#include "kite/editor-support/studio/WidgetPropertiesReader0300.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"
#include "kite/editor-support/studio/ActionManager.h"
#include "kite/editor-support/studio/CsbLoader.h"
#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/editor-support/studio/GUIReader.h"
#include "kite/editor-support/studio/WidgetReaderProtocol.h"
#include "kite/gui/ListView.h"
#include "kite/gui/ObjectFactory.h"
#include "kite/gui/PageView.h"
#include "kite/gui/Widget.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <string_view>

namespace kite::extension {

using kite::ui::Widget;

namespace {

DictionaryHelper* json()
{
    return DictionaryHelper::shareHelper();
}

} // namespace

Widget* WidgetPropertiesReader0300::createWidget(const rapidjson::Value& document, const std::string& filePath,
                                                  const char* fileName)
{
    return readJsonDocument(document, filePath, fileName);
}

Widget* WidgetPropertiesReader0300::widgetFromJsonDictionary(const rapidjson::Value& object)
{
    // The depth check comes before any other work, so a subtree that is refused creates no widget
    // and the caller, which tests for null, simply goes on with the next child.
    if (!enterLevel())
        return nullptr;
    Level level{*this};
    // The helper's result may be null, and a std::string must not be built from a null pointer, so
    // a missing class name becomes the empty string.
    const char* name = json()->getStringValue_json(object, "classname");
    const std::string className = name != nullptr ? name : "";
    const rapidjson::Value& options = json()->getSubDictionary_json(object, "options");
    // The factory's product is cast dynamically: an object that is not a Widget ends as null, and
    // then neither options nor children are read.
    Widget* widget = dynamic_cast<Widget*>(ObjectFactory::getInstance()->createGUI(className));
    // A reader registered under the widget's own class name wins. Only when there is none does the
    // reader for the widget's type step in, and only on that second path is "customProperty" read
    // and passed on.
    if (WidgetReaderProtocol* reader = createWidgetReaderProtocol(getWidgetReaderClassName(className))) {
        if (widget != nullptr)
            setPropsForAllWidgetFromJsonDictionary(reader, widget, options);
    } else if (WidgetReaderProtocol* typeReader = createWidgetReaderProtocol(getWidgetReaderClassName(widget))) {
        if (widget != nullptr) {
            setPropsForAllWidgetFromJsonDictionary(typeReader, widget, options);
            applyCustomProperty(className, widget, json()->getStringValue_json(options, "customProperty"));
        }
    }
    const int children = json()->getArrayCount_json(object, "children");
    // Children of a widget that could not be made are skipped as well, since there is nothing to
    // attach them to. A null child is left out and its siblings still load.
    for (int i = 0; i < children && widget != nullptr; ++i)
        if (Widget* child = widgetFromJsonDictionary(json()->getDictionaryFromArray_json(object, "children", i)))
            attachChild(widget, child);
    return widget;
}

void WidgetPropertiesReader0300::setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol* reader, Widget* widget,
                                                                         const rapidjson::Value& options)
{
    reader->setPropsFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForAllCustomWidgetFromJsonDictionary(const std::string& className,
                                                                               Widget* widget,
                                                                               const rapidjson::Value& customOptions)
{
    // The maps are held in locals so that find() and end() refer to the same map, and so that a
    // callback which changes the registrations does not disturb this lookup.
    const GUIReader::ParseObjectMap objects = GUIReader::shareReader()->getParseObjects();
    const GUIReader::ParseCallBackMap callbacks = GUIReader::shareReader()->getParseCallbacks();
    const auto object = objects.find(className);
    const auto callback = callbacks.find(className);
    // Both halves are needed, the object and the member function to call on it. A class name with
    // only one of them registered gets no call, and its custom options are passed over.
    if (object != objects.end() && callback != callbacks.end() && object->second != nullptr && callback->second)
        (object->second->*callback->second)(className, widget, customOptions);
}

void WidgetPropertiesReader0300::applyCustomProperty(const std::string& className, Widget* widget, const char* text)
{
    // The document lives only for this call, so a callback must copy whatever it wants to keep
    // from the options. The iterative parse flag keeps deeply nested text from using up the call
    // stack.
    rapidjson::Document customOptions;
    // Text that is not JSON reads as a document without members.
    if (text != nullptr)
        customOptions.Parse<rapidjson::kParseIterativeFlag>(text);
    // A failed parse can leave the document in a partial state. It is reset to null, and the
    // callback still runs, just as it does when there was no text.
    if (customOptions.HasParseError())
        customOptions.SetNull();
    setPropsForAllCustomWidgetFromJsonDictionary(className, widget, customOptions);
}

Widget* WidgetPropertiesReader0300::createWidgetFromBinary(CsbLoader* loader, const stExpCsbNode* root,
                                                          const char* fileName)
{
    m_strFilePath = GUIReader::shareReader()->getFilePath();
    Widget* widget = nullptr;
    float width = 0;
    float height = 0;
    // The members are handled in file order, so sprite sheets are in the frame cache for the
    // widgets only if "textures" stands before "widgetTree".
    const stExpCsbNode* children = root->GetChildArray(loader);
    for (int i = 0; i < root->GetChildNum(); ++i) {
        const stExpCsbNode& child = children[i];
        const std::string_view key = child.GetName(loader);
        if (key == "textures") {
            const stExpCsbNode* names = child.GetChildArray(loader);
            for (int j = 0; j < child.GetChildNum(); ++j)
                kite::KTSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(
                    (m_strFilePath + names[j].GetValue(loader)).c_str());
        } else if (key == "designWidth") {
            width = static_cast<float>(std::atof(child.GetValue(loader)));
        } else if (key == "designHeight") {
            height = static_cast<float>(std::atof(child.GetValue(loader)));
        } else if (key == "widgetTree") {
            // Design sizes count only when they stand before the tree.
            storeDesignSize(fileName, width, height);
            if (child.GetType(loader) == rapidjson::kObjectType)
                widget = widgetFromBinary(loader, &child);
            sizeRoot(widget, width, height);
        }
    }
    // Animations need the finished tree, so they wait for a second pass; an "animation" block
    // standing before "widgetTree" therefore works too. Only the first such block is used.
    for (int i = 0; i < root->GetChildNum(); ++i)
        if (std::string_view(children[i].GetName(loader)) == "animation") {
            ActionManager::shareManager()->initWithBinary(fileName, widget, loader, &children[i]);
            break;
        }
    return widget;
}

Widget* WidgetPropertiesReader0300::widgetFromBinary(CsbLoader* loader, const stExpCsbNode* node)
{
    if (!enterLevel())
        return nullptr;
    Level level{*this};
    std::string className;
    Widget* widget = nullptr;
    const stExpCsbNode* childrenNode = nullptr;
    const stExpCsbNode* options = nullptr;
    // This loop makes the widget but only remembers where options and children are. Members may
    // come in any order, and both need the widget, so they are applied afterwards.
    const stExpCsbNode* members = node->GetChildArray(loader);
    for (int i = 0; i < node->GetChildNum(); ++i) {
        const std::string_view key = members[i].GetName(loader);
        if (key == "classname") {
            const char* value = members[i].GetValue(loader);
            if (value[0] != '\0') {
                className = value;
                widget = createGUI(className);
            }
        } else if (key == "children") {
            childrenNode = &members[i];
        } else if (key == "options") {
            options = &members[i];
        }
    }
    if (WidgetReaderProtocol* reader = createWidgetReaderProtocol(getWidgetReaderClassName(className))) {
        // The options are finished before any child is built. This matters because a reader may
        // gather values in its own fields, which a child of the same class would otherwise
        // overwrite halfway.
        if (widget != nullptr && options != nullptr)
            setPropsForAllWidgetFromBinary(reader, widget, loader, options);
    } else if (WidgetReaderProtocol* typeReader = createWidgetReaderProtocol(getWidgetReaderClassName(widget))) {
        if (widget != nullptr && options != nullptr) {
            setPropsForAllWidgetFromBinary(typeReader, widget, loader, options);
            const char* customProperty = nullptr;
            const stExpCsbNode* keys = options->GetChildArray(loader);
            // The search stops at the first "customProperty". Without one the pointer stays null,
            // and applyCustomProperty() passes on an empty document.
            for (int i = 0; i < options->GetChildNum() && customProperty == nullptr; ++i)
                if (std::string_view(keys[i].GetName(loader)) == "customProperty")
                    customProperty = keys[i].GetValue(loader);
            applyCustomProperty(className, widget, customProperty);
        }
    }
    if (widget != nullptr && childrenNode != nullptr && childrenNode->GetType(loader) == rapidjson::kArrayType) {
        const stExpCsbNode* elements = childrenNode->GetChildArray(loader);
        for (int i = 0; i < childrenNode->GetChildNum(); ++i)
            if (elements[i].GetType(loader) == rapidjson::kObjectType)
                if (Widget* child = widgetFromBinary(loader, &elements[i]))
                    attachChild(widget, child);
    }
    return widget;
}

void WidgetPropertiesReader0300::setPropsForAllWidgetFromBinary(WidgetReaderProtocol* reader, Widget* widget,
                                                                CsbLoader* loader, const stExpCsbNode* options)
{
    reader->setPropsFromBinary(widget, loader, options);
}

// The container is recognised by its type and not by its class name, so a custom class derived
// from a page view or list view receives its children in the same way. Callers pass no null child.
void WidgetPropertiesReader0300::attachChild(Widget* widget, Widget* child)
{
    if (auto* pageView = dynamic_cast<kite::ui::PageView*>(widget)) {
        if (auto* page = dynamic_cast<kite::ui::Layout*>(child))
            pageView->addPage(page);
        else
            KTLog("UI layout: a page view's child \"%s\" is no layout; dropped", child->getName());
    } else if (auto* listView = dynamic_cast<kite::ui::ListView*>(widget))
        listView->pushBackCustomItem(child);
    else
        widget->addChild(child);
}

} // namespace kite::extension
