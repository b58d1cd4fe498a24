#pragma once
// The base of the widget readers, and itself the reader of widgets whose
// class has no reader of its own: the properties every widget shares (size,
// position, tag, name, scale, rotation, visibility, order, layout
// parameter), the colour properties, the resource-path rule of .csb files
// and the loop of common .csb properties that each concrete reader runs
// first. Every reader class is a process-wide instance made on first use and
// registered with the object factory under its class name.
//
// The .csb loop collects position, colour, opacity and anchor from a fresh
// start per widget (beginSetBasicProperties), but size, percents and
// "adaptScreen" carry over from the previous widget read by the same reader:
// the editor omits what did not change. Main thread only; one loop at a time.

#include "kite/core/gl/ktFontDefinition.h"
#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/KTObject.h"
#include "kite/core/objects/ktTypes.h"
#include "kite/editor-support/studio/CsbLoader.h"
#include "kite/editor-support/studio/WidgetReaderProtocol.h"
#include "kite/gui/Widget.h"

#include <string>
#include <string_view>

namespace kite::extension {

class DictionaryHelper;

class WidgetReader : public kite::KTObject, public WidgetReaderProtocol
{
public:
    static WidgetReader* getInstance();
    /// The object factory's creator: getInstance.
    static kite::KTObject* createInstance();

    /// The common widget properties (no colour properties).
    void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) override;
    /// Opacity, colour (only when all three keys are there), anchor point and flips.
    virtual void setColorPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options);
    /// The common keys, each applied at once, without colour, anchor, flips
    /// or "adaptScreen"; concrete readers run it first as a pre-pass.
    void setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options) override;

    /// A .csb resource node's path: "" for a path of two characters or
    /// fewer or a type other than 0 and 1; type 0 joins it to the UI file's folder.
    std::string getResourcePath(const CsbLoader* loader, const stExpCsbNode* resource, int texType);

    /// atoi, saturated at the int range.
    static int valueToInt(const char* value);
    /// Whether the value converts to 1.
    static bool valueToBool(const char* value);
    static float valueToFloat(const char* value);

    /// "capInsetsX", "capInsetsY", "capInsetsWidth", "capInsetsHeight" of
    /// JSON options; sizeDefault for a missing width or height.
    static kite::KTRect jsonCapInsets(const rapidjson::Value& options, float sizeDefault);

    /// The text area ("areaWidth" and "areaHeight", only both) and the
    /// alignments ("hAlignment", "vAlignment") of a text widget's JSON options.
    struct TextLayout {
        bool hasArea = false;
        kite::KTSize area;
        bool hasHorizontal = false;
        kite::KTTextAlignment horizontal = kite::kKTTextAlignmentLeft;
        bool hasVertical = false;
        kite::KTVerticalTextAlignment vertical = kite::kKTVerticalTextAlignmentTop;
    };
    static TextLayout jsonTextLayout(const rapidjson::Value& options);
    template <typename W>
    static void applyTextLayout(W* widget, const TextLayout& layout)
    {
        if (layout.hasArea)
            widget->setTextAreaSize(layout.area);
        if (layout.hasHorizontal)
            widget->setTextHorizontalAlignment(layout.horizontal);
        if (layout.hasVertical)
            widget->setTextVerticalAlignment(layout.vertical);
    }

protected:
    /// The process-wide instance of a reader class, made on first use and
    /// never freed (the object factory hands it out by name).
    template <typename R>
    static R* instanceOf()
    {
        static R* s_instance = new R();
        return s_instance;
    }

    /// The JSON accessors (fetched anew for every use, as the helper may be purged).
    static DictionaryHelper* json();
    /// The folder of the UI file being read, ending in "/".
    static const std::string& filePath();

    /// Collects a .csb cap-inset key into the rectangle; false for other keys.
    static bool binaryCapInset(std::string_view key, const char* value, kite::KTRect& capInsets);

    /// Begins a .csb options loop and runs its pass: the common keys first,
    /// then own(child, key, value) for every other key. The caller closes it
    /// with its closing steps and endSetBasicProperties.
    template <typename Own>
    void readBinaryOptions(kite::ui::Widget* widget, const CsbLoader* loader, const stExpCsbNode* options, Own own);

    /// Starts a .csb options loop: the widget's position, opacity and anchor,
    /// and white (also set on the widget).
    void beginSetBasicProperties(kite::ui::Widget* widget);
    /// Ends it: percents, window size when adapting to the screen, opacity,
    /// colour, size, anchor point and position, in that order.
    void endSetBasicProperties(kite::ui::Widget* widget);
    /// Handles one child of a .csb options node when it is a common key;
    /// false for any other key.
    bool setBasicProperty(kite::ui::Widget* widget, const CsbLoader* loader, const stExpCsbNode& child,
                          std::string_view key, const char* value);

    /// Calls handle(child, key, value) for every child of a .csb node, in file order.
    template <typename Handle>
    static void forEachChild(const CsbLoader* loader, const stExpCsbNode* node, Handle handle);

    /// Loads the JSON resource object options[key] ("path", "resourceType")
    /// with load: type 0 joined to the UI file's folder, type 1 as it stands,
    /// other types not at all.
    template <typename W, typename Load>
    static void loadJsonResource(W* widget, Load load, const rapidjson::Value& options, const char* key);
    /// Loads the .csb resource node with load (its path is child 0, its type
    /// child 2); a node without the type child loads nothing.
    template <typename W, typename Load>
    void loadBinaryResource(W* widget, Load load, const CsbLoader* loader, const stExpCsbNode& resource);
    /// The type of a .csb resource node (child 2), or -1 without one.
    static int resourceType(const CsbLoader* loader, const stExpCsbNode& resource);

    /// A file's number as an enumerator from 0 to last; false for any other
    /// number, which the enumeration cannot hold.
    template <typename E>
    static bool asEnum(int value, E last, E& out)
    {
        if (value < 0 || value > static_cast<int>(last))
            return false;
        out = static_cast<E>(value);
        return true;
    }

    float m_sizePercentX = 0;
    float m_sizePercentY = 0;
    float m_positionPercentX = 0;
    float m_positionPercentY = 0;
    float m_width = 0;
    float m_height = 0;
    kite::ktColor3B m_color = {255, 255, 255};
    /// 0-255.
    int m_opacity = 0;
    kite::KTPoint m_position;
    bool m_isAdaptScreen = false;
    kite::KTPoint m_originalAnchorPoint;

private:
    /// A JSON resource's name and type; false when nothing is to be loaded.
    static bool jsonResource(const rapidjson::Value& options, const char* key, std::string& name, int& type);
};

template <typename Handle>
void WidgetReader::forEachChild(const CsbLoader* loader, const stExpCsbNode* node, Handle handle)
{
    const stExpCsbNode* children = node->GetChildArray(loader);
    for (int i = 0; i < node->GetChildNum(); ++i)
        handle(children[i], std::string_view(children[i].GetName(loader)), children[i].GetValue(loader));
}

template <typename Own>
void WidgetReader::readBinaryOptions(kite::ui::Widget* widget, const CsbLoader* loader, const stExpCsbNode* options,
                                     Own own)
{
    beginSetBasicProperties(widget);
    forEachChild(loader, options, [&](const stExpCsbNode& child, std::string_view key, const char* value) {
        if (!setBasicProperty(widget, loader, child, key, value))
            own(child, key, value);
    });
}

template <typename W, typename Load>
void WidgetReader::loadJsonResource(W* widget, Load load, const rapidjson::Value& options, const char* key)
{
    std::string name;
    int type = 0;
    if (jsonResource(options, key, name, type))
        (widget->*load)(name.c_str(), static_cast<kite::ui::TextureResType>(type));
}

template <typename W, typename Load>
void WidgetReader::loadBinaryResource(W* widget, Load load, const CsbLoader* loader, const stExpCsbNode& resource)
{
    const int type = resourceType(loader, resource);
    // Other types give an empty name, which loads nothing.
    if (type == kite::ui::UI_TEX_TYPE_LOCAL || type == kite::ui::UI_TEX_TYPE_PLIST)
        (widget->*load)(getResourcePath(loader, &resource, type).c_str(), static_cast<kite::ui::TextureResType>(type));
}

} // namespace kite::extension
