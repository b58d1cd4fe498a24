#pragma once
// The base of the UI layout readers (one per file format generation): the
// folder of the file being read and the class-name rules shared by the
// formats — which widget class a "classname" makes and which widget reader
// applies its options. A reader object lives for one file read.

#include "kite/core/objects/KTObject.h"

#include <rapidjson/fwd.h>

#include <string>

namespace kite::ui {
class Widget;
}

namespace kite::extension {

class CsbLoader;
class WidgetReaderProtocol;
struct stExpCsbNode;

class WidgetPropertiesReader : public kite::KTObject
{
public:
    /// The root widget of a layout document (null when there is none).
    virtual kite::ui::Widget* createWidget(const rapidjson::Value& document, const std::string& filePath,
                                           const char* fileName) = 0;
    virtual kite::ui::Widget* widgetFromJsonDictionary(const rapidjson::Value& object) = 0;
    virtual void setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol* reader, kite::ui::Widget* widget,
                                                        const rapidjson::Value& options) = 0;
    virtual void setPropsForAllCustomWidgetFromJsonDictionary(const std::string& className, kite::ui::Widget* widget,
                                                              const rapidjson::Value& customOptions) = 0;
    virtual kite::ui::Widget* createWidgetFromBinary(CsbLoader* loader, const stExpCsbNode* root,
                                                     const char* fileName) = 0;
    virtual kite::ui::Widget* widgetFromBinary(CsbLoader* loader, const stExpCsbNode* node) = 0;
    virtual void setPropsForAllWidgetFromBinary(WidgetReaderProtocol* reader, kite::ui::Widget* widget,
                                                CsbLoader* loader, const stExpCsbNode* options) = 0;

    /// The editor's old names: "Panel" is "Layout", "TextArea" "Label",
    /// "TextButton" "Button"; others unchanged.
    std::string getGUIClassName(const std::string& name);
    /// The widget of that class (after getGUIClassName), or null.
    kite::ui::Widget* createGUI(const std::string& className);
    /// The registered widget reader of that name, or null.
    WidgetReaderProtocol* createWidgetReaderProtocol(const std::string& readerName);
    /// The class's reader name: "Panel" reads as "Layout", "LabelArea" as
    /// "Label", "TextButton" as "Button"; then "Reader" is appended.
    std::string getWidgetReaderClassName(const std::string& className);
    /// The reader name that fits the widget's type ("" for null).
    std::string getWidgetReaderClassName(kite::ui::Widget* widget);

protected:
    /// The folder of the file being read, ending in "/".
    std::string m_strFilePath;
};

} // namespace kite::extension
