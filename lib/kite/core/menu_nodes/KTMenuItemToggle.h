#pragma once
// A menu item that cycles through sub items: each activation shows the next
// one (after the last, the first) before reporting the click. The one shown
// is a child of tag kKTCurrentItemTag; the toggle takes its size.

#include "kite/core/menu_nodes/KTMenuItem.h"

namespace kite {

class KTArray;

/// Tag of the sub item on show.
constexpr int kKTCurrentItemTag = static_cast<int>(0xC0C05001);
/// The selected index before any sub item has been shown.
constexpr unsigned int kKTNoSelectedIndex = 0xFFFFFFFF;

class KTMenuItemToggle : public KTMenuItem
{
public:
    /// A toggle without sub items.
    static KTMenuItemToggle* create();
    /// With one sub item (none for null), shown at once.
    static KTMenuItemToggle* create(KTMenuItem* item);

    ~KTMenuItemToggle() override;

    bool initWithItem(KTMenuItem* item);
    /// Appends a sub item; the one shown does not change. Null is refused.
    void addSubItem(KTMenuItem* item);
    /// The sub item on show, or null while none is.
    KTMenuItem* selectedItem();

    virtual unsigned int getSelectedIndex() { return m_uSelectedIndex; }
    /// Shows the sub item at index; an index past the sub items is refused
    /// with a log line.
    virtual void setSelectedIndex(unsigned int index);
    /// The toggle's own array (KTMenuItem), live.
    virtual KTArray* getSubItems() { return m_pSubItems; }
    /// Retained; null is refused with a log line.
    virtual void setSubItems(KTArray* items);

    /// Shows the next sub item, then reports the click.
    void activate() override;
    void selected() override;
    void unselected() override;
    /// Passed to every sub item.
    void setEnabled(bool var) override;

private:
    /// Passes selected or unselected on to the sub item on show, once.
    void forwardToSelectedItem(void (KTMenuItem::*event)());

    unsigned int m_uSelectedIndex = kKTNoSelectedIndex;
    /// Retained.
    KTArray* m_pSubItems = nullptr;
    /// Set while an event passes through to the sub item on show.
    bool m_bForwarding = false;
};

} // namespace kite
