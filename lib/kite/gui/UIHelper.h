#pragma once
// Searches of a widget tree. The tag, name and action-tag searches test the
// root, then go depth first through the widget children in list order (the
// first match wins); the relative-name search looks at the root's direct
// widget children only. A null root (or name) gives null.

namespace kite::ui {

class Widget;

class UIHelper
{
public:
    static Widget* seekWidgetByTag(Widget* root, int tag);
    /// Exact byte comparison.
    static Widget* seekWidgetByName(Widget* root, const char* name);
    /// A direct child whose relative layout parameter carries the name.
    static Widget* seekWidgetByRelativeName(Widget* root, const char* name);
    static Widget* seekActionWidgetByActionTag(Widget* root, int tag);
};

} // namespace kite::ui
