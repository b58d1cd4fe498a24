#include "kite/host/Toolbar.h"

namespace kite {

BarButtonItem::BarButtonItem(const std::string& title, int style, std::function<void()> action)
    : m_sTitle(title)
    , m_nStyle(style)
    , m_action(std::move(action))
{
}

void BarButtonItem::tap()
{
    if (!m_action)
        return;
    // The action may free this item: it runs from a copy, last.
    const std::function<void()> action = m_action;
    action();
}

void Toolbar::setItems(const std::vector<BarButtonItem*>& items, bool /*animated*/)
{
    for (BarButtonItem* pItem : m_items) {
        if (pItem != nullptr && pItem->getCustomView() != nullptr)
            removeSubview(pItem->getCustomView());
    }
    m_items = items;
    for (BarButtonItem* pItem : m_items) {
        if (pItem != nullptr)
            addSubview(pItem->getCustomView());
    }
}

} // namespace kite
