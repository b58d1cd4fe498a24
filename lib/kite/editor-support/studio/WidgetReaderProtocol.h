#pragma once
// What the UI layout reader calls on the reader of a widget class: apply the
// options the editor stored for one widget, from JSON or from a .csb node.

#include <rapidjson/fwd.h>

namespace kite::ui {
class Widget;
}

namespace kite::extension {

class CsbLoader;
struct stExpCsbNode;

class WidgetReaderProtocol
{
public:
    virtual ~WidgetReaderProtocol() = default;

    virtual void setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) = 0;
    virtual void setPropsFromBinary(kite::ui::Widget* widget, CsbLoader* loader, const stExpCsbNode* options) = 0;
};

} // namespace kite::extension
