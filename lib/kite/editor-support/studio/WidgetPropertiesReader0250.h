#pragma once
// Reads UI layout files of the format before 0.2.5.0 (or without a
// version), which exists in JSON only. The document has the current
// format's outer shape, but each widget's options are one flat object read
// by a setter per class: widgets are made from a fixed list of class names
// ("TextArea" is a label, "TextButton" a button, "Panel" a layout,
// "DragPanel" a scroll view), without the object factory or the widget
// readers. Other classes, "Layout", "ListView" and "PageView" among them,
// read as null. File names are joined to the file's folder, or taken as
// sprite-frame names with "useMergedTexture". A reader object lives for one
// file read.

#include "kite/editor-support/studio/WidgetPropertiesReader.h"

namespace kite::extension {

class WidgetPropertiesReader0250 : public WidgetPropertiesReader
{
public:
    kite::ui::Widget* createWidget(const rapidjson::Value& document, const std::string& filePath,
                                   const char* fileName) override;
    /// The widget of "classname" with its "options", its "children" added
    /// as plain children; null for a class the format does not know.
    kite::ui::Widget* widgetFromJsonDictionary(const rapidjson::Value& object) override;
    /// Nothing: the format has no widget readers.
    void setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol* reader, kite::ui::Widget* widget,
                                                const rapidjson::Value& options) override;
    /// Nothing: the format has no custom classes.
    void setPropsForAllCustomWidgetFromJsonDictionary(const std::string& className, kite::ui::Widget* widget,
                                                      const rapidjson::Value& customOptions) override;
    /// Null: the format has no binary form.
    kite::ui::Widget* createWidgetFromBinary(CsbLoader* loader, const stExpCsbNode* root,
                                             const char* fileName) override;
    /// Null.
    kite::ui::Widget* widgetFromBinary(CsbLoader* loader, const stExpCsbNode* node) override;
    /// Nothing.
    void setPropsForAllWidgetFromBinary(WidgetReaderProtocol* reader, kite::ui::Widget* widget, CsbLoader* loader,
                                        const stExpCsbNode* options) override;

    // The setters take the widget and its options object. Each class's setter
    // applies the common keys first and the colour keys last; a widget of
    // another class is left alone.

    /// Size, tag, action tag, touch, name, position, scale, rotation,
    /// visibility and z-order.
    virtual void setPropsForWidgetFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options);
    /// Opacity, colour (255 for each missing channel), anchor point and flips.
    virtual void setColorPropsForWidgetFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForButtonFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForCheckBoxFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForImageViewFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForLabelFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForLabelAtlasFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForLabelBMFontFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForLoadingBarFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForSliderFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForTextFieldFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForLayoutFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options);
    /// The layout setter, then the scroll view's own keys and the colour keys again.
    virtual void setPropsForScrollViewFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options);

private:
    /// The texture name of options[key] as the widget takes it: the name
    /// itself with merged textures (a sprite frame), else joined to the
    /// file's folder; empty when the name is empty or missing.
    std::string textureName(const rapidjson::Value& options, const char* key, bool merged) const;
};

} // namespace kite::extension
