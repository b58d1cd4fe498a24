/*
 * Keeps the sub items in a retained array and makes just the one on show a child, so an item can
 * be in the array without having the toggle as its parent. Changes of the item on show go through
 * setSelectedIndex, which activate calls with the next index. Press events reach only the shown
 * item, while the enabled state goes to the whole array. Scripts can alter that array, so its
 * entries are cast and checked before use.
 */
#include "kite/core/menu_nodes/KTMenuItemToggle.h"

#include "kite/core/objects/KTArray.h"
#include "kite/core/platform/ios/KTCommon.h"

namespace kite {

KTMenuItemToggle* KTMenuItemToggle::create()
{
    return create(nullptr);
}

KTMenuItemToggle* KTMenuItemToggle::create(KTMenuItem* item)
{
    KTMenuItemToggle* pRet = new KTMenuItemToggle();
    return ktAutoreleasedIf(pRet, pRet->initWithItem(item));
}

KTMenuItemToggle::~KTMenuItemToggle()
{
    if (m_pSubItems != nullptr)
        m_pSubItems->release();
}

bool KTMenuItemToggle::initWithItem(KTMenuItem* item)
{
    initWithTarget(nullptr, nullptr);
    ktAssignRetained(m_pSubItems, KTArray::create());
    // Must be reset before the first item is shown: with an index of 0 already stored,
    // setSelectedIndex(0) would return as unchanged and add no child.
    m_uSelectedIndex = kKTNoSelectedIndex;
    // An empty toggle shows nothing until an item is added and shown.
    if (item != nullptr) {
        m_pSubItems->addObject(item);
        setSelectedIndex(0);
    }
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void KTMenuItemToggle::addSubItem(KTMenuItem* item)
{
    if (item == nullptr) {
        KTLog("KTMenuItemToggle::addSubItem: the item is null");
        return;
    }
    m_pSubItems->addObject(item);
}

KTMenuItem* KTMenuItemToggle::selectedItem()
{
    // The no-selection value is the largest unsigned int, so this one comparison covers it as well
    // as an index left behind by a shrunken array.
    if (m_pSubItems == nullptr || m_uSelectedIndex >= m_pSubItems->count())
        return nullptr;
    // Scripts reach the live array: anything may have been put in it.
    return dynamic_cast<KTMenuItem*>(m_pSubItems->objectAtIndex(m_uSelectedIndex));
}

void KTMenuItemToggle::setSelectedIndex(unsigned int index)
{
    if (index == m_uSelectedIndex)
        return;
    if (m_pSubItems == nullptr || index >= m_pSubItems->count()) {
        KTLog("KTMenuItemToggle: index %u past its %u sub items", index,
              m_pSubItems != nullptr ? m_pSubItems->count() : 0u);
        return;
    }
    auto* item = dynamic_cast<KTMenuItem*>(m_pSubItems->objectAtIndex(index));
    if (item == nullptr || item == this) {
        KTLog("KTMenuItemToggle: sub item %u cannot be shown", index);
        return;
    }
    // Stored only after the checks, so a refused index leaves both the old index and the old child
    // in place.
    m_uSelectedIndex = index;
    if (KTNode* pCurrent = getChildByTag(kKTCurrentItemTag))
        pCurrent->removeFromParentAndCleanup(false);
    // A sub item shown elsewhere (in another toggle, say) cannot be shown here too.
    if (item->getParent() != nullptr)
        item->removeFromParentAndCleanup(false);
    addChild(item, 0, kKTCurrentItemTag);
    const KTSize& size = item->getContentSize();
    setContentSize(size);
    // The item sits at the middle of the toggle's new size: one of 100 by 40 goes to (50, 20).
    item->setPosition(KTPoint(size.width / 2, size.height / 2));
}

void KTMenuItemToggle::activate()
{
    // With three items the index runs 0, 1, 2, 0. Before anything is shown, adding 1 to 0xFFFFFFFF
    // wraps to 0, so the first activation shows the first item. The count check also prevents a
    // remainder by zero.
    if (m_bEnabled && m_pSubItems->count() > 0)
        setSelectedIndex((m_uSelectedIndex + 1) % m_pSubItems->count());
    KTMenuItem::activate();
}

void KTMenuItemToggle::selected()
{
    KTMenuItem::selected();
    forwardToSelectedItem(&KTMenuItem::selected);
}

void KTMenuItemToggle::unselected()
{
    KTMenuItem::unselected();
    forwardToSelectedItem(&KTMenuItem::unselected);
}

void KTMenuItemToggle::forwardToSelectedItem(void (KTMenuItem::*event)())
{
    // Scripts reach the live sub items: a toggle may be among its own, or
    // two toggles among each other's. The forwarding stops where it began.
    KTMenuItem* item = selectedItem();
    if (item == nullptr || m_bForwarding)
        return;
    // If toggles A and B show each other, A passes the event to B and B passes it back to A, where
    // the flag is already set and the round ends.
    m_bForwarding = true;
    (item->*event)();
    m_bForwarding = false;
}

void KTMenuItemToggle::setEnabled(bool var)
{
    if (m_bEnabled == var)
        return;
    KTMenuItem::setEnabled(var);
    for (unsigned int i = 0; i < m_pSubItems->count(); ++i) {
        if (auto* item = dynamic_cast<KTMenuItem*>(m_pSubItems->objectAtIndex(i)))
            item->setEnabled(var);
    }
}

void KTMenuItemToggle::setSubItems(KTArray* items)
{
    // Refusing null keeps the array in place, which activate and setEnabled need because they read
    // its count unchecked.
    if (items == nullptr) {
        KTLog("KTMenuItemToggle::setSubItems: the array is null");
        return;
    }
    ktAssignRetained(m_pSubItems, items);
}

} // namespace kite
