/*
 * Keeps the items in an ordered array beside the node tree and lets the array decide order, gaps
 * and content length. Inserting or removing an item updates array and tree at once, while
 * z-orders, the other items' margins and the content size wait for a dirty flag. sortAllChildren()
 * runs the base sort and then, if the flag is up, refreshView(), which walks the array. A claimed
 * touch takes another path: it climbs from the touched widget to the item right below the inner
 * container and reports to one listener.
 */
#include "kite/gui/ListView.h"

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/gui/LinearLayoutParameter.h"
#include "kite/gui/ObjectFactory.h"
#include "kite/gui/ScrollInnerContainer.h"

namespace kite::ui {

namespace {

kite::KTObject* createListView()
{
    return ListView::create();
}

const kite::extension::ObjectFactory::TInfo s_listViewType("ListView", &createListView);

/// The linear gravity a list gravity asks for in a direction, or -1 when it
/// leaves the item's gravity as it is.
int linearGravityOf(int listGravity, int direction)
{
    if (direction == SCROLLVIEW_DIR_VERTICAL) {
        switch (listGravity) {
        case LISTVIEW_GRAVITY_LEFT:
            return LINEAR_GRAVITY_LEFT;
        case LISTVIEW_GRAVITY_RIGHT:
            return LINEAR_GRAVITY_RIGHT;
        case LISTVIEW_GRAVITY_CENTER_HORIZONTAL:
            return LINEAR_GRAVITY_CENTER_HORIZONTAL;
        default:
            return -1;
        }
    }
    switch (listGravity) {
    case LISTVIEW_GRAVITY_TOP:
        return LINEAR_GRAVITY_TOP;
    case LISTVIEW_GRAVITY_BOTTOM:
        return LINEAR_GRAVITY_BOTTOM;
    case LISTVIEW_GRAVITY_CENTER_VERTICAL:
        return LINEAR_GRAVITY_CENTER_VERTICAL;
    default:
        return -1;
    }
}

} // namespace

ListView* ListView::create()
{
    auto* list = new ListView();
    return ktAutoreleasedIf(list, list->init());
}

ListView::~ListView()
{
    m_listViewEventListener = nullptr;
    m_listViewEventSelector = nullptr;
    if (m_items != nullptr)
        m_items->release();
    if (m_model != nullptr)
        m_model->release();
}

bool ListView::init()
{
    // The array exists before the base init, so overrides that use it find it set should that init
    // call them; the retain keeps it past the autorelease pool.
    m_items = KTArray::create();
    if (m_items == nullptr)
        return false;
    m_items->retain();
    if (!ScrollView::init())
        return false;
    setLayoutType(LAYOUT_LINEAR_VERTICAL);
    return true;
}

std::string ListView::getDescription() const
{
    return "ListView";
}

// ---- Items -------------------------------------------------------------------

void ListView::setItemModel(Widget* model)
{
    if (model == nullptr) {
        KTLog("ListView: a null item model was ignored");
        return;
    }
    ktAssignRetained(m_model, model);
}

bool ListView::insertItem(Widget* item, int index)
{
    if (item == nullptr) {
        KTLog("ListView: a null item was refused");
        return false;
    }
    if (index < 0) {
        KTLog("ListView: the item index %d is negative; the item was refused", index);
        return false;
    }
    if (m_items->containsObject(item) || item->getParent() != nullptr) {
        KTLog("ListView: the item is in a tree already; it was refused");
        return false;
    }
    // The array comes first: remedyLayoutParameter() looks the item up with getIndex() to see
    // whether it is the first and gets no gap. An index past the end appends, so 9 in a list of 3
    // becomes position 3.
    if (static_cast<unsigned int>(index) >= m_items->count())
        m_items->addObject(item);
    else
        m_items->insertObject(item, static_cast<unsigned int>(index));
    remedyLayoutParameter(item);
    addChild(item);
    // Later items have moved by one. After an insertion at 0 the former first item has no gap
    // until the refresh gives it one.
    requestRefreshView();
    return true;
}

void ListView::pushBackDefaultItem()
{
    insertDefaultItem(static_cast<int>(m_items->count()));
}

void ListView::insertDefaultItem(int index)
{
    if (m_model == nullptr)
        return;
    // Tested before cloning, so no widget is built just to be refused.
    if (index < 0) {
        KTLog("ListView: the item index %d is negative; no item was added", index);
        return;
    }
    insertItem(m_model->clone(), index);
}

void ListView::pushBackCustomItem(Widget* item)
{
    insertItem(item, static_cast<int>(m_items->count()));
}

void ListView::insertCustomItem(Widget* item, int index)
{
    insertItem(item, index);
}

void ListView::removeItem(int index)
{
    if (Widget* item = getItem(index))
        removeChild(item, true);
}

void ListView::removeLastItem()
{
    // On an empty list this asks for -1, which getItem() answers with null, so nothing is removed.
    removeItem(static_cast<int>(m_items->count()) - 1);
}

void ListView::removeAllItems()
{
    removeAllChildren();
}

Widget* ListView::getItem(int index)
{
    if (index < 0 || static_cast<unsigned int>(index) >= m_items->count())
        return nullptr;
    return static_cast<Widget*>(m_items->data->arr[index]);
}

int ListView::getIndex(Widget* item) const
{
    if (item == nullptr)
        return -1;
    const unsigned int index = m_items->indexOfObject(item);
    return index == KT_INVALID_INDEX ? -1 : static_cast<int>(index);
}

void ListView::removeChild(KTNode* child, bool cleanup)
{
    if (!isReadyFor("removeChild"))
        return;
    if (child == nullptr) {
        KTLog("ListView: cannot remove a null child");
        return;
    }
    // Taking the child out of the array can drop a reference; the hold keeps it alive until the
    // base call has finished with it.
    KTObjectHold hold(child);
    if (m_items->containsObject(child)) {
        m_items->removeObject(child);
        requestRefreshView();
    }
    ScrollView::removeChild(child, cleanup);
}

void ListView::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void ListView::removeAllChildrenWithCleanup(bool cleanup)
{
    if (!isReadyFor("removeAllChildrenWithCleanup"))
        return;
    // Array and tree must be emptied together, or getItem() would go on returning widgets that are
    // no longer in the list.
    m_items->removeAllObjects();
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    requestRefreshView();
}

// ---- Layout ------------------------------------------------------------------

void ListView::setGravity(int gravity)
{
    if (gravity == m_gravity)
        return;
    m_gravity = gravity;
    requestRefreshView();
}

void ListView::setItemsMargin(float margin)
{
    if (margin == m_itemsMargin)
        return;
    m_itemsMargin = margin;
    requestRefreshView();
}

void ListView::setDirection(int direction)
{
    if (direction == SCROLLVIEW_DIR_HORIZONTAL) {
        setLayoutType(LAYOUT_LINEAR_HORIZONTAL);
    } else if (direction == SCROLLVIEW_DIR_VERTICAL) {
        setLayoutType(LAYOUT_LINEAR_VERTICAL);
    } else {
        KTLog("ListView: direction %d is not vertical or horizontal; ignored", direction);
        return;
    }
    // Compared before the base call below, which receives the new direction; asked afterwards, the
    // test could miss the change.
    if (direction != m_direction) {
        // The items' margins and the content's size follow the direction.
        requestRefreshView();
    }
    ScrollView::setDirection(direction);
}

void ListView::remedyLayoutParameter(Widget* item)
{
    const bool vertical = m_direction == SCROLLVIEW_DIR_VERTICAL;
    if (!vertical && m_direction != SCROLLVIEW_DIR_HORIZONTAL)
        return;
    // The gap goes before each item but the first, so n items carry n - 1 gaps, the same number
    // refreshView() adds to the length.
    const float gap = getIndex(item) == 0 ? 0 : m_itemsMargin;
    const Margin margin = vertical ? Margin(0, gap, 0, 0) : Margin(gap, 0, 0, 0);
    const int gravity = linearGravityOf(m_gravity, m_direction);
    auto* parameter = dynamic_cast<LinearLayoutParameter*>(item->getLayoutParameter(LAYOUT_PARAMETER_LINEAR));
    if (parameter == nullptr) {
        parameter = LinearLayoutParameter::create();
        item->setLayoutParameter(parameter);
    }
    // The margin is overwritten on an existing parameter too, so spacing that a caller set on an
    // item does not last.
    parameter->setMargin(margin);
    // In a horizontal list the default centre-horizontal gravity yields -1, and the parameter
    // keeps the gravity it has, including one that an earlier pass wrote.
    if (gravity >= 0)
        parameter->setGravity(gravity);
}

void ListView::refreshView()
{
    m_refreshViewDirty = false;
    const unsigned int count = m_items->count();
    // Gaps come first and item lengths in the loop: three items 40 high with a margin of 10 start
    // at 20 and end at 140.
    float length = m_itemsMargin * (static_cast<float>(count) - 1);
    for (unsigned int i = 0; i < count; ++i) {
        auto* item = static_cast<Widget*>(m_items->data->arr[i]);
        // Drawing and touch order follow the list order.
        if (item->getZOrder() != static_cast<int>(i))
            item->setZOrder(static_cast<int>(i));
        remedyLayoutParameter(item);
        const KTSize& s = item->getSize();
        length += m_direction == SCROLLVIEW_DIR_VERTICAL ? s.height : s.width;
    }
    // Only the scrolling axis follows the items; the other takes the list's own size, which is why
    // onSizeChanged() asks for a refresh.
    if (m_direction == SCROLLVIEW_DIR_VERTICAL)
        setInnerContainerSize(KTSize(m_size.width, length));
    else if (m_direction == SCROLLVIEW_DIR_HORIZONTAL)
        setInnerContainerSize(KTSize(length, m_size.height));
}

void ListView::sortAllChildren()
{
    if (!isReadyFor("sortAllChildren"))
        return;
    ScrollView::sortAllChildren();
    if (m_refreshViewDirty)
        refreshView();
}

void ListView::onSizeChanged()
{
    ScrollView::onSizeChanged();
    requestRefreshView();
}

// ---- Selection ---------------------------------------------------------------

void ListView::addEventListenerListView(KTObject* target, SEL_ListViewEvent selector)
{
    m_listViewEventListener = target;
    m_listViewEventSelector = selector;
}

void ListView::sendSelectionEvent(ListViewEventType event)
{
    if (m_listViewEventListener != nullptr && m_listViewEventSelector != nullptr)
        (m_listViewEventListener->*m_listViewEventSelector)(this, event);
}

void ListView::interceptTouchEvent(int handleState, Widget* sender, const KTPoint& touchPoint)
{
    // The listener may drop the last reference to the list, so it is held until the event has been
    // sent.
    KTObjectHold hold(this);
    ScrollView::interceptTouchEvent(handleState, sender, touchPoint);
    // State 1 reaches the base only; 0 reports the start of a selection and other values its end.
    if (handleState == 1)
        return;
    // The item is the sender's ancestor (or the sender) right below the content.
    for (Widget* widget = sender; widget != nullptr;) {
        // For a label inside a panel inside item 2, the climb goes label, panel, item; the item's
        // parent is the content, so the index becomes 2. A parent that is no widget makes the cast
        // null and ends the climb.
        KTNode* parent = widget->getParent();
        if (parent == m_innerContainer) {
            m_curSelectedIndex = getIndex(widget);
            break;
        }
        widget = dynamic_cast<Widget*>(parent);
    }
    sendSelectionEvent(handleState == 0 ? LISTVIEW_ONSELECTEDITEM_START : LISTVIEW_ONSELECTEDITEM_END);
}

// ---- Cloning -----------------------------------------------------------------

Widget* ListView::createCloneInstance()
{
    return ListView::create();
}

void ListView::copyClonedWidgetChildren(Widget* widget)
{
    auto* model = dynamic_cast<ListView*>(widget);
    if (model == nullptr)
        return;
    // The clones go in through pushBackCustomItem(), so they are entered in the array as well as
    // the tree, in the model's order.
    KTArray* items = model->getItems();
    for (unsigned int i = 0; i < items->count(); ++i)
        pushBackCustomItem(static_cast<Widget*>(items->data->arr[i])->clone());
}

void ListView::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<ListView*>(widget);
    if (model == nullptr)
        return;
    ScrollView::copySpecialProperties(model);
    // The item model is shared, not cloned: both lists retain the same widget.
    if (model->m_model != nullptr)
        setItemModel(model->m_model);
    setItemsMargin(model->m_itemsMargin);
    setGravity(model->m_gravity);
}

} // namespace kite::ui
