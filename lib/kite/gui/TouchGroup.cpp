/*
 * Routes a touch in two stages. A new touch is offered to the widget tree by recursion, and the
 * widget that takes it is put in m_pSelectedWidgets; moves, ends and cancels then go to that list
 * without another search. Listeners run during these walks and may change the tree or the list, so
 * the walks hold widgets, work on a copy or read the count again. The root and the list come from
 * init, which has to run before touches or widgets are handled.
 */
#include "kite/gui/TouchGroup.h"

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/gui/UIHelper.h"
#include "kite/gui/Widget.h"

namespace kite::ui {

TouchGroup* TouchGroup::create()
{
    TouchGroup* group = new TouchGroup();
    return ktAutoreleasedIf(group, group->init());
}

TouchGroup::~TouchGroup()
{
    if (m_pSelectedWidgets != nullptr)
        m_pSelectedWidgets->release();
    if (m_pRootWidget != nullptr)
        m_pRootWidget->release();
}

bool TouchGroup::init()
{
    if (m_pRootWidget != nullptr)
        return true;
    if (!KTLayer::init())
        return false;
    m_pSelectedWidgets = KTArray::create();
    m_pRootWidget = Widget::create();
    if (m_pSelectedWidgets == nullptr || m_pRootWidget == nullptr)
        return false;
    // Keeps both objects beyond the autorelease pool; the destructor gives these references back.
    // The root's place in the child list is separate from this reference.
    m_pSelectedWidgets->retain();
    m_pRootWidget->retain();
    addChild(m_pRootWidget);
    return true;
}

bool TouchGroup::isReadyFor(const char* operation) const
{
    if (m_pRootWidget != nullptr && m_pSelectedWidgets != nullptr)
        return true;
    KTLog("TouchGroup: %s skipped: the group was made without init", operation);
    return false;
}

void TouchGroup::onEnter()
{
    // The mode is set before touches are enabled, and both before the base call, so the layer
    // registers in one-by-one mode from the start.
    setTouchMode(kite::kKTTouchesOneByOne);
    setTouchEnabled(true);
    KTLayer::onEnter();
}

void TouchGroup::onExit()
{
    setTouchEnabled(false);
    KTLayer::onExit();
}

void TouchGroup::addWidget(Widget* widget)
{
    if (!isReadyFor("addWidget"))
        return;
    m_pRootWidget->addChild(widget);
}

void TouchGroup::removeWidget(Widget* widget)
{
    if (!isReadyFor("removeWidget"))
        return;
    m_pRootWidget->removeChild(widget);
}

Widget* TouchGroup::getWidgetByTag(int tag)
{
    // Needs no isReadyFor, because the search returns null for a null root. The root widget itself
    // is tested as well.
    return UIHelper::seekWidgetByTag(m_pRootWidget, tag);
}

Widget* TouchGroup::getWidgetByName(const char* name)
{
    return UIHelper::seekWidgetByName(m_pRootWidget, name);
}

void TouchGroup::clear()
{
    if (!isReadyFor("clear"))
        return;
    m_pRootWidget->removeAllChildrenWithCleanup(true);
}

bool TouchGroup::checkTouchEvent(Widget* root, KTTouch* touch, KTEvent* event)
{
    // Held: a widget's listener may take it (or its siblings) out of the tree.
    KTObjectHold hold(root);
    KTArray* children = root->getChildren();
    // Top-most first; the count is read again each step, as a callback may
    // change the list.
    for (unsigned int i = children->count(); i-- > 0;) {
        // A callback may have shortened the list. If five children shrink to two during i = 4,
        // then 3 and 2 are skipped and the walk goes on at 1.
        if (i >= children->count())
            continue;
        auto* child = dynamic_cast<Widget*>(children->data->arr[i]);
        // The first taker ends the walk at each level, so a touch adds at most one widget and a
        // parent is asked only after its children declined.
        if (child != nullptr && checkTouchEvent(child, touch, event))
            return true;
    }
    root->onTouchBegan(touch, event);
    // The hit state decides; the value onTouchBegan returns is not used.
    if (!root->isHit())
        return false;
    m_pSelectedWidgets->addObject(root);
    return true;
}

bool TouchGroup::ktTouchBegan(KTTouch* touch, KTEvent* event)
{
    if (!isReadyFor("ktTouchBegan"))
        return false;
    checkTouchEvent(m_pRootWidget, touch, event);
    return m_pSelectedWidgets->count() > 0;
}

void TouchGroup::ktTouchMoved(KTTouch* touch, KTEvent* event)
{
    if (!isReadyFor("ktTouchMoved"))
        return;
    // A copy: a listener may end the touch of another widget meanwhile.
    KTArray* selected = KTArray::createWithCapacity(m_pSelectedWidgets->count());
    selected->addObjectsFromArray(m_pSelectedWidgets);
    for (unsigned int i = 0; i < selected->count(); ++i)
        static_cast<Widget*>(selected->data->arr[i])->onTouchMoved(touch, event);
}

template <typename End> void TouchGroup::finishTouch(End end)
{
    // The count is fixed at the start, so widgets added by a callback are not finished in this
    // pass. The second loop condition covers a callback that empties the list through a nested
    // finish.
    const unsigned int n = m_pSelectedWidgets->count();
    for (unsigned int i = 0; i < n && m_pSelectedWidgets->count() > 0; ++i) {
        auto* widget = static_cast<Widget*>(m_pSelectedWidgets->data->arr[0]);
        KTObjectHold hold(widget);
        // Removed before the call, so a nested finish does not meet this widget again. The hold
        // above is needed because the list's reference may be the last.
        m_pSelectedWidgets->removeObjectAtIndex(0);
        end(widget);
    }
}

void TouchGroup::ktTouchEnded(KTTouch* touch, KTEvent* event)
{
    if (!isReadyFor("ktTouchEnded"))
        return;
    finishTouch([&](Widget* widget) { widget->onTouchEnded(touch, event); });
}

void TouchGroup::ktTouchCancelled(KTTouch* touch, KTEvent* event)
{
    if (!isReadyFor("ktTouchCancelled"))
        return;
    finishTouch([&](Widget* widget) { widget->onTouchCancelled(touch, event); });
}

} // namespace kite::ui
