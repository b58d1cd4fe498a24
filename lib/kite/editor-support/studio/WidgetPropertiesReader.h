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
    /// Widget levels read below the root; deeper subtrees are dropped.
    static constexpr int kMaxDepth = 64;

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

    /// The widget of that class (the editor's old names "Panel", "TextArea"
    /// and "TextButton" read as "Layout", "Label" and "Button"), or null.
    kite::ui::Widget* createGUI(const std::string& className);
    /// The registered widget reader of that name, or null.
    WidgetReaderProtocol* createWidgetReaderProtocol(const std::string& readerName);
    /// The class's reader name: "Panel" reads as "Layout", "LabelArea" as
    /// "Label", "TextButton" as "Button"; then "Reader" is appended.
    std::string getWidgetReaderClassName(const std::string& className);
    /// The reader name that fits the widget's type ("" for null).
    std::string getWidgetReaderClassName(kite::ui::Widget* widget);

protected:
    /// The steps of createWidget that every JSON format shares: the file
    /// path, the sprite sheets of "textures", the design size (the window's,
    /// with "Read design size error!", when there is none), the tree of
    /// "widgetTree" read with widgetFromJsonDictionary (a root without a size
    /// takes the design size) and the "animation" block to the UI animations.
    kite::ui::Widget* readJsonDocument(const rapidjson::Value& document, const std::string& filePath,
                                       const char* fileName);
    /// Stores the layout's design size; the window's when the file has none.
    static void storeDesignSize(const char* fileName, float width, float height);
    /// A root widget without a size of its own takes the design size.
    static void sizeRoot(kite::ui::Widget* widget, float width, float height);

    /// Whether a widget one level deeper may be read; logs once per file
    /// when not. A true result is paired with a Level for the widget.
    bool enterLevel();
    /// Leaves the level entered, whichever way the widget's read ends.
    struct Level {
        WidgetPropertiesReader& reader;
        ~Level() { --reader.m_depth; }
    };

    /// The folder of the file being read, ending in "/".
    std::string m_strFilePath;

private:
    int m_depth = 0;
    bool m_depthLogged = false;
};

} // namespace kite::extension
