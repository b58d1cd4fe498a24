#pragma once
// Stands in for UIToolbar and UIBarButtonItem: a bar of a style holding
// items (not owned), each a titled button with an action or a custom view;
// custom views are shown in the bar. Main thread only.

#include "kite/host/View.h"

#include <functional>
#include <string>
#include <vector>

namespace kite {

class BarButtonItem
{
public:
    /// UIBarButtonItemStyle values.
    enum Style
    {
        kStylePlain = 0,
        kStyleBordered = 1,
        kStyleDone = 2,
    };

    /// A titled button whose tap runs action.
    BarButtonItem(const std::string& title, int style, std::function<void()> action);
    /// An item that shows a view (not owned).
    explicit BarButtonItem(View* pCustomView) : m_pCustomView(pCustomView) {}

    const std::string& getTitle() const { return m_sTitle; }
    int getStyle() const { return m_nStyle; }
    View* getCustomView() const { return m_pCustomView; }
    /// Points; 0 lets the bar size it.
    float getWidth() const { return m_fWidth; }
    void setWidth(float width) { m_fWidth = width; }

    /// The user taps the item: its action runs. The action may free the item.
    void tap();

private:
    std::string m_sTitle;
    int m_nStyle = kStylePlain;
    std::function<void()> m_action;
    View* m_pCustomView = nullptr;
    float m_fWidth = 0;
};

class Toolbar : public View
{
public:
    /// UIBarStyle values.
    enum BarStyle
    {
        kBarStyleDefault = 0,
        kBarStyleBlack = 1,
    };

    explicit Toolbar(const Rect& frame) : View(frame) {}

    int getBarStyle() const { return m_nBarStyle; }
    void setBarStyle(int style) { m_nBarStyle = style; }
    /// True unless set, as on the platform.
    bool isTranslucent() const { return m_bTranslucent; }
    void setTranslucent(bool b) { m_bTranslucent = b; }

    /// The items from left to right; the custom views of the previous items
    /// leave the bar, those of the new ones join it.
    void setItems(const std::vector<BarButtonItem*>& items, bool animated);
    const std::vector<BarButtonItem*>& getItems() const { return m_items; }

private:
    int m_nBarStyle = kBarStyleDefault;
    bool m_bTranslucent = true;
    std::vector<BarButtonItem*> m_items;
};

} // namespace kite
