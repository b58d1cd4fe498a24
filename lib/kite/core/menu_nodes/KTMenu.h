#pragma once
// A layer of menu items that follows one touch at a time: the item under the
// finger is selected, dragging moves the selection, and lifting on an item
// activates it. A touch is swallowed only when it began on an item. The menu
// also lays its items out in a column, a row or a grid. Points; main thread.

#include "kite/core/nodes/KTLayer.h"

#include <vector>

namespace kite {

class KTArray;
class KTMenuItem;

enum ktMenuState
{
    kKTMenuStateWaiting = 0,
    kKTMenuStateTrackingTouch = 1,
};

class KTMenu : public KTLayer
{
public:
    /// Factories: autoreleased, null when initialisation fails.
    static KTMenu* create();
    /// The items up to the first null.
    static KTMenu* createWithItems(KTMenuItem* item, ...);
    static KTMenu* createWithItem(KTMenuItem* item);
    /// The items of the array (null: none), with z-orders 0, 1, 2...
    static KTMenu* createWithArray(KTArray* pArrayOfItems);

    bool init() override;
    bool initWithArray(KTArray* pArrayOfItems);

    virtual bool isEnabled() { return m_bEnabled; }
    virtual void setEnabled(bool value) { m_bEnabled = value; }

    // Layouts; heights and widths are content sizes times the scale for
    // the column and the row, unscaled for the grids.
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);
    /// Rows of KTInteger counts. Counts that do not match the children stop
    /// at the end of either; a count that is not a KTInteger refuses the
    /// layout with a log line.
    void alignItemsInColumnsWithArray(KTArray* rows);
    /// Columns of KTInteger counts, as above.
    void alignItemsInRowsWithArray(KTArray* columns);

    /// The visible, enabled item under the touch, or null.
    KTMenuItem* itemForTouch(KTTouch* touch);

    using KTLayer::removeChild;
    /// Forgets the selected item first when it is the child.
    void removeChild(KTNode* child, bool cleanup) override;
    void onExit() override;

    bool ktTouchBegan(KTTouch* touch, KTEvent* event) override;
    void ktTouchMoved(KTTouch* touch, KTEvent* event) override;
    void ktTouchEnded(KTTouch* touch, KTEvent* event) override;
    void ktTouchCancelled(KTTouch* touch, KTEvent* event) override;

protected:
    bool m_bEnabled = true;
    ktMenuState m_eState = kKTMenuStateWaiting;
    /// A child of the menu; not retained.
    KTMenuItem* m_pSelectedItem = nullptr;

private:
    /// A column (vertical) or a row of the children centred on the menu.
    void alignItemsInLine(float padding, bool vertical);
    /// The counts of a grid layout; false (logged) when one is not a KTInteger.
    static bool countsOf(KTArray* counts, std::vector<unsigned int>* out);
};

} // namespace kite
