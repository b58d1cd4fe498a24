#pragma once
// Reads UI layout files of the current format (version 0.2.5.0 and later),
// JSON or .csb: loads the sprite sheets the layout names, stores its design
// size, and builds the widget tree top-down, each widget made by class name
// through the object factory and set up by the reader registered for its
// class (widgets of custom classes by the reader that fits their type). A
// widget's options are applied before its children are read. Widget trees
// nested deeper than kMaxDepth are cut there with a log line. The layout's
// "animation" block goes to the UI animation manager.

#include "kite/editor-support/studio/WidgetPropertiesReader.h"

namespace kite::extension {

class WidgetPropertiesReader0300 : public WidgetPropertiesReader
{
public:
    kite::ui::Widget* createWidget(const rapidjson::Value& document, const std::string& filePath,
                                   const char* fileName) override;
    kite::ui::Widget* widgetFromJsonDictionary(const rapidjson::Value& object) override;
    void setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol* reader, kite::ui::Widget* widget,
                                                const rapidjson::Value& options) override;
    /// Offers the custom options to the parse callback the GUI reader holds
    /// for the class name, if any.
    void setPropsForAllCustomWidgetFromJsonDictionary(const std::string& className, kite::ui::Widget* widget,
                                                      const rapidjson::Value& customOptions) override;
    kite::ui::Widget* createWidgetFromBinary(CsbLoader* loader, const stExpCsbNode* root,
                                             const char* fileName) override;
    kite::ui::Widget* widgetFromBinary(CsbLoader* loader, const stExpCsbNode* node) override;
    void setPropsForAllWidgetFromBinary(WidgetReaderProtocol* reader, kite::ui::Widget* widget, CsbLoader* loader,
                                        const stExpCsbNode* options) override;

private:
    /// Custom options are a JSON document in a string.
    void applyCustomProperty(const std::string& className, kite::ui::Widget* widget, const char* text);
    /// A page view takes the child as a page (a child that is no layout is
    /// dropped with a log line), a list view as an item, others as a child.
    void attachChild(kite::ui::Widget* widget, kite::ui::Widget* child);
};

} // namespace kite::extension
