#pragma once
// A scroll view whose content is a list of item widgets, one after another,
// vertically or horizontally, with a fixed gap between items and a
// cross-axis gravity. Items are clones of a model widget (default items) or
// widgets the caller gives (custom items). The inner container places them
// with its linear layout; the list gives every item a linear layout
// parameter and sizes the content at most once per frame, while drawing. A
// touch that a widget inside an item claims reports which item it started
// and ended on. Main thread only.

#include "kite/gui/ScrollView.h"

namespace kite::ui {

/// Cross-axis alignment of the items (script constants): the first three
/// serve vertical lists, the last three horizontal ones.
enum ListViewGravity {
    LISTVIEW_GRAVITY_LEFT = 0,
    LISTVIEW_GRAVITY_RIGHT = 1,
    LISTVIEW_GRAVITY_CENTER_HORIZONTAL = 2,
    LISTVIEW_GRAVITY_TOP = 3,
    LISTVIEW_GRAVITY_BOTTOM = 4,
    LISTVIEW_GRAVITY_CENTER_VERTICAL = 5,
};

/// The listener's events (script constants).
enum ListViewEventType {
    LISTVIEW_ONSELECTEDITEM_START = 0,
    LISTVIEW_ONSELECTEDITEM_END = 1,
};

typedef void (kite::KTObject::*SEL_ListViewEvent)(kite::KTObject*, ListViewEventType);
#define listvieweventselector(_SELECTOR) static_cast<kite::ui::SEL_ListViewEvent>(&_SELECTOR)

class ListView : public ScrollView
{
public:
    /// A new autoreleased list; null when init fails.
    static ListView* create();

    ListView() = default;
    ~ListView() override;

    /// The scroll view's init, the items, a linear vertical content.
    bool init() override;

    /// The template of default items (retained); null is ignored.
    void setItemModel(Widget* model);
    Widget* getItemModel() const { return m_model; }
    /// A clone of the model at the end; nothing without a model.
    void pushBackDefaultItem();
    /// A clone of the model at index (beyond the count: at the end; negative: refused).
    void insertDefaultItem(int index);
    void pushBackCustomItem(Widget* item);
    /// At index (beyond the count: at the end; negative or null: refused).
    void insertCustomItem(Widget* item, int index);
    /// Removes the item at index with cleanup; nothing out of range.
    void removeItem(int index);
    void removeLastItem();
    void removeAllItems();
    /// Null out of range.
    Widget* getItem(int index);
    kite::KTArray* getItems() const { return m_items; }
    /// The item's position, -1 for null or a widget that is not an item.
    int getIndex(Widget* item) const;

    void setGravity(int gravity);
    int getGravity() const { return m_gravity; }
    /// Gap between consecutive items, in points.
    void setItemsMargin(float margin);
    float getItemsMargin() const { return m_itemsMargin; }
    /// Vertical or horizontal; other values are ignored.
    void setDirection(int direction) override;

    /// Lays out the items at the next draw.
    void requestRefreshView() { m_refreshViewDirty = true; }
    /// Orders the items, fits their parameters and sizes the content now.
    void refreshView();
    /// The item the last claimed touch was on; -1 when it was on no item.
    int getCurSelectedIndex() const { return m_curSelectedIndex; }

    /// Replaces the listener; the target is not retained.
    void addEventListenerListView(kite::KTObject* target, SEL_ListViewEvent selector);

    /// Also drops an item from the items.
    using ScrollView::removeChild;
    void removeChild(kite::KTNode* child, bool cleanup) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    /// The scroll view's sort, then the refresh when one is due.
    void sortAllChildren() override;
    std::string getDescription() const override;

protected:
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;
    void interceptTouchEvent(int handleState, Widget* sender, const kite::KTPoint& touchPoint) override;

private:
    /// Gives the item the margin and gravity of its place in the list.
    void remedyLayoutParameter(Widget* item);
    /// Inserts into the items and the content; false (logged) when refused.
    bool insertItem(Widget* item, int index);
    void sendSelectionEvent(ListViewEventType event);

    /// Retained.
    Widget* m_model = nullptr;
    int m_gravity = LISTVIEW_GRAVITY_CENTER_HORIZONTAL;
    float m_itemsMargin = 0;
    /// Not retained.
    kite::KTObject* m_listViewEventListener = nullptr;
    SEL_ListViewEvent m_listViewEventSelector = nullptr;
    int m_curSelectedIndex = 0;
    bool m_refreshViewDirty = true;
    /// Retained.
    kite::KTArray* m_items = nullptr;
};

} // namespace kite::ui
