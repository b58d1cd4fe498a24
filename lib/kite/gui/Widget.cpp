/*
 * Implements the common behaviour of all widgets: look states, sizes and positions, child lists,
 * touch handling, image fitting and cloning. A size change runs down the tree: onSizeChanged asks
 * the widget children to recompute against this widget, and each of them does the same for its
 * own. Touch reports run the other way, from the touched widget up through checkChildInfo, and
 * then to the listener. The look states end in press-state hooks that subclasses fill in. Widget
 * children and plain nodes sit in separate retained lists beside the node's own child list, so
 * adding and removing must keep both in step. The lists exist only after init, and many operations
 * check for that first.
 */
#include "kite/gui/Widget.h"

#include "kite/core/director/KTTouch.h"
#include "kite/core/nodes/ktSortNodes.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/gui/KTScale9Sprite.h"
#include "kite/gui/Layout.h"

namespace kite::ui {

using kite::extension::KTScale9Sprite;

namespace {

/// a / b per axis, 0 where b is not positive.
KTPoint fractionOf(const KTSize& a, const KTSize& b)
{
    // Each axis is guarded on its own: 50x20 in 200x0 gives (0.25, 0).
    return KTPoint(b.width > 0 ? a.width / b.width : 0, b.height > 0 ? a.height / b.height : 0);
}

KTSize scaled(const KTSize& s, const KTPoint& p)
{
    return KTSize(s.width * p.x, s.height * p.y);
}

} // namespace

Widget* Widget::create()
{
    Widget* widget = new Widget();
    return ktAutoreleasedIf(widget, widget->init());
}

Widget::~Widget()
{
    m_touchEventListener = nullptr;
    m_touchEventSelector = nullptr;
    // The lists are null when init never ran, so each release is guarded.
    if (m_widgetChildren != nullptr) {
        m_widgetChildren->removeAllObjects();
        m_widgetChildren->release();
    }
    if (m_nodes != nullptr) {
        m_nodes->removeAllObjects();
        m_nodes->release();
    }
    for (auto& entry : m_layoutParameters)
        entry.second->release();
    if (m_scriptObjectDict != nullptr)
        m_scriptObjectDict->release();
}

bool Widget::initWidgetLists()
{
    if (!KTNode::init())
        return false;
    // The arrays are not owned on creation; the retain calls below keep them for the widget's
    // lifetime, and the destructor gives them back.
    m_widgetChildren = KTArray::create();
    m_nodes = KTArray::create();
    if (m_widgetChildren == nullptr || m_nodes == nullptr)
        return false;
    m_widgetChildren->retain();
    m_nodes->retain();
    return true;
}

// The order matters: the lists make isInitialised true, the renderers must exist before setBright
// runs a press-state hook on them, and ignore-size starts false, so turning it on here is a real
// change that recomputes the size.
bool Widget::init()
{
    if (!initWidgetLists())
        return false;
    initRenderer();
    setBright(true);
    ignoreContentAdaptWithSize(true);
    setAnchorPoint(KTPoint(0.5f, 0.5f));
    return true;
}

// The cast skips entries that are not widgets, since addChild accepts any node. The live list is
// walked by index, so f must not add to or remove from it: a removal would shift the next entry
// into a place already passed.
template <typename F> void Widget::forEachWidgetChild(F f)
{
    if (m_widgetChildren == nullptr)
        return;
    ktArray* arr = m_widgetChildren->data;
    for (unsigned int i = 0; i < arr->num; ++i) {
        if (auto* widget = dynamic_cast<Widget*>(arr->arr[i]))
            f(widget);
    }
}

// ---- States ----------------------------------------------------------------

void Widget::setEnabled(bool enabled)
{
    // The value overwrites each descendant's own flag, so enabling a parent also enables children
    // that had been disabled separately.
    m_enabled = enabled;
    forEachWidgetChild([enabled](Widget* child) { child->setEnabled(enabled); });
}

void Widget::setBright(bool bright)
{
    m_bright = bright;
    if (bright) {
        // Resetting the stored style first gets setBrightStyle past its equality check, so the
        // normal look is applied even if the style was already normal.
        m_brightStyle = BRIGHT_NONE;
        setBrightStyle(BRIGHT_NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(int style)
{
    if (m_brightStyle == style)
        return;
    m_brightStyle = style;
    if (style == BRIGHT_NORMAL)
        onPressStateChangedToNormal();
    else if (style == BRIGHT_HIGHLIGHT)
        onPressStateChangedToPressed();
}

void Widget::setFocused(bool focused)
{
    if (focused == m_focus)
        return;
    m_focus = focused;
    // A widget that is not bright keeps the disabled look whatever its focus; the focus flag
    // itself still changes and later decides how a touch ends.
    if (!m_bright)
        onPressStateChangedToDisabled();
    else
        setBrightStyle(focused ? BRIGHT_HIGHLIGHT : BRIGHT_NORMAL);
}

void Widget::setTouchEnabled(bool enabled)
{
    m_touchEnabled = enabled;
}

bool Widget::isTouchEnabled()
{
    return m_touchEnabled;
}

// ---- Size and position -----------------------------------------------------

KTSize Widget::parentReferenceSize()
{
    if (Widget* parent = getWidgetParent())
        return parent->getSize();
    return m_pParent != nullptr ? m_pParent->getContentSize() : KTSizeZero;
}

KTSize Widget::effectiveSize() const
{
    // getContentSize is virtual: a leaf widget can answer with its renderer's size, while in this
    // class it returns m_size, so the size simply stays as it was.
    return m_ignoreSize ? getContentSize() : m_customSize;
}

const KTSize& Widget::getContentSize() const
{
    return m_size;
}

void Widget::setSize(const KTSize& size)
{
    // The custom size is stored even under ignore-size, so it takes effect once ignore-size is
    // turned off.
    m_customSize = size;
    m_size = effectiveSize();
    // The percent follows only while running: 50x20 in a 200x100 parent gives (0.25, 0.2). Before
    // that, updateSizeAndPosition derives it on entering.
    if (m_bRunning)
        m_sizePercent = fractionOf(m_customSize, parentReferenceSize());
    if (isInitialised())
        onSizeChanged();
}

void Widget::setSizePercent(const KTPoint& percent)
{
    m_sizePercent = percent;
    KTSize custom = m_customSize;
    // Outside a running scene only the percent is stored, and the custom size waits for
    // updateSizeAndPosition. That method uses the percent only when the size type is SIZE_PERCENT;
    // with SIZE_ABSOLUTE it replaces it with one derived from the custom size.
    if (m_bRunning)
        custom = scaled(parentReferenceSize(), percent);
    m_size = m_ignoreSize ? getContentSize() : custom;
    m_customSize = custom;
    if (isInitialised())
        onSizeChanged();
}

void Widget::ignoreContentAdaptWithSize(bool ignore)
{
    if (ignore == m_ignoreSize)
        return;
    m_ignoreSize = ignore;
    m_size = effectiveSize();
    if (isInitialised())
        onSizeChanged();
}

// Each child's update calls its own onSizeChanged, which carries the change to the leaves. An
// override has to call this version if its widget children are to follow.
void Widget::onSizeChanged()
{
    forEachWidgetChild([](Widget* child) { child->updateSizeAndPosition(); });
}

void Widget::updateSizeAndPosition()
{
    if (m_pParent == nullptr)
        return;
    Widget* parent = getWidgetParent();
    // A widget parent offers its layout size, which a subclass may make different from getSize.
    updateSizeAndPosition(parent != nullptr ? parent->getLayoutSize() : m_pParent->getContentSize());
}

void Widget::updateSizeAndPosition(const KTSize& parentSize)
{
    // The size type picks the master value: with SIZE_PERCENT the custom size is computed from the
    // percent, otherwise the percent is computed from the custom size. In a 400x300 parent, (0.5,
    // 0.1) gives 200x30.
    if (m_sizeType == SIZE_PERCENT) {
        const KTSize custom = scaled(parentSize, m_sizePercent);
        m_size = m_ignoreSize ? getContentSize() : custom;
        m_customSize = custom;
    } else {
        m_size = effectiveSize();
        m_sizePercent = fractionOf(m_customSize, parentSize);
    }
    if (isInitialised())
        onSizeChanged();

    // Positions follow the same scheme after the size is settled: in a 400x300 parent a percent of
    // (0.5, 0.25) gives (200, 75), while an absolute position of (100, 75) gives a percent of
    // (0.25, 0.25). An empty parent axis would divide by zero, so the percent becomes zero.
    KTPoint position = getPosition();
    if (m_positionType == POSITION_PERCENT) {
        position = KTPoint(parentSize.width * m_positionPercent.x, parentSize.height * m_positionPercent.y);
    } else if (parentSize.width <= 0 || parentSize.height <= 0) {
        m_positionPercent = KTPointZero;
    } else {
        m_positionPercent = KTPoint(position.x / parentSize.width, position.y / parentSize.height);
    }
    setPosition(position);
}

void Widget::setPosition(const KTPoint& position)
{
    // Until the widget runs, the percent is left alone, so one set beforehand survives a call to
    // setPosition.
    if (m_bRunning) {
        if (Widget* parent = getWidgetParent()) {
            const KTSize& s = parent->getSize();
            m_positionPercent = (s.width <= 0 || s.height <= 0) ? KTPointZero
                                                                : KTPoint(position.x / s.width, position.y / s.height);
        }
    }
    KTNode::setPosition(position);
}

void Widget::setPositionPercent(const KTPoint& percent)
{
    m_positionPercent = percent;
    // As with the size percent, the value only waits here until the widget runs, and entering
    // applies it only for POSITION_PERCENT.
    if (!m_bRunning)
        return;
    if (Widget* parent = getWidgetParent()) {
        const KTSize& s = parent->getSize();
        setPosition(KTPoint(s.width * percent.x, s.height * percent.y));
    }
}

float Widget::getLeftInParent()
{
    // The position is where the anchor sits, so the edge lies an anchor's share of the width to
    // the left: x 100, anchor 0.5 and width 40 give left 80 and right 120. The widget's own scale
    // is not counted.
    return getPosition().x - getAnchorPoint().x * m_size.width;
}

float Widget::getBottomInParent()
{
    return getPosition().y - getAnchorPoint().y * m_size.height;
}

float Widget::getRightInParent()
{
    return getLeftInParent() + m_size.width;
}

float Widget::getTopInParent()
{
    return getBottomInParent() + m_size.height;
}

KTPoint Widget::getWorldPosition()
{
    return convertToWorldSpace(KTPointZero);
}

bool Widget::isReadyFor(const char* operation) const
{
    if (isInitialised())
        return true;
    KTLog("%s: %s skipped: the widget was made without init", getDescription().c_str(), operation);
    return false;
}

bool Widget::refuseNullTouch(const KTTouch* touch, const char* operation) const
{
    if (touch != nullptr)
        return false;
    KTLog("%s: %s refuses a null touch", getDescription().c_str(), operation);
    return true;
}

// ---- Children --------------------------------------------------------------

void Widget::addChild(KTNode* child, int zOrder, int tag)
{
    if (!isReadyFor("addChild"))
        return;
    if (child == nullptr) {
        KTLog("Widget: cannot add a null child");
        return;
    }
    KTNode::addChild(child, zOrder, tag);
    // Only a node that really ended up under this widget joins the list, and only once, so the
    // list does not name a child the node refused.
    if (child->getParent() == this && !m_widgetChildren->containsObject(child))
        m_widgetChildren->addObject(child);
}

KTNode* Widget::getChildByTag(int tag)
{
    KTNode* found = nullptr;
    // The walk has no early exit; the null test keeps the first match. A plain node added through
    // addChild is in the list but is not found here.
    forEachWidgetChild([&](Widget* child) {
        if (found == nullptr && child->getTag() == tag)
            found = child;
    });
    return found;
}

KTArray* Widget::getChildren()
{
    // This is the live list, not a copy, and it is null before init.
    return m_widgetChildren;
}

unsigned int Widget::getChildrenCount() const
{
    return m_widgetChildren != nullptr ? m_widgetChildren->count() : 0;
}

Widget* Widget::getChildByName(const char* name)
{
    if (name == nullptr) {
        KTLog("Widget: cannot look up a null name");
        return nullptr;
    }
    Widget* found = nullptr;
    forEachWidgetChild([&](Widget* child) {
        if (found == nullptr && child->m_name == name)
            found = child;
    });
    return found;
}

void Widget::removeChild(KTNode* child, bool cleanup)
{
    if (!isReadyFor("removeChild"))
        return;
    if (child == nullptr) {
        KTLog("Widget: cannot remove a null child");
        return;
    }
    // The hold keeps the child valid for the second removal, even if the node's child list had the
    // last reference.
    KTObjectHold hold(child);
    KTNode::removeChild(child, cleanup);
    m_widgetChildren->removeObject(child);
}

void Widget::removeChildByTag(int tag, bool cleanup)
{
    KTNode* child = getChildByTag(tag);
    if (child == nullptr) {
        KTLog("Widget: no widget child with tag %d", tag);
        return;
    }
    removeChild(child, cleanup);
}

void Widget::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void Widget::removeAllChildrenWithCleanup(bool cleanup)
{
    if (!isReadyFor("removeAllChildrenWithCleanup"))
        return;
    // Held: the list may hold the last references.
    KTArray* children = KTArray::createWithCapacity(m_widgetChildren->count());
    children->addObjectsFromArray(m_widgetChildren);
    // Emptied before the nodes are detached, so code that runs during a removal already sees no
    // children while the loop walks the copy.
    m_widgetChildren->removeAllObjects();
    ktArray* arr = children->data;
    for (unsigned int i = 0; i < arr->num; ++i)
        KTNode::removeChild(static_cast<KTNode*>(arr->arr[i]), cleanup);
}

void Widget::sortAllChildren()
{
    // The flag is copied before the base sort, which may clear it, so that the widget list is
    // sorted whenever the node's order changed.
    m_reorderWidgetChildDirty = m_bReorderChildDirty;
    KTNode::sortAllChildren();
    if (m_reorderWidgetChildDirty && m_widgetChildren != nullptr) {
        ktSortNodesByDrawOrder(m_widgetChildren);
        m_reorderWidgetChildDirty = false;
    }
}

Widget* Widget::getWidgetParent()
{
    return dynamic_cast<Widget*>(m_pParent);
}

// ---- Plain nodes -----------------------------------------------------------

void Widget::addNode(KTNode* node)
{
    // A null node is passed on so that the three-argument overload does the refusing and logging
    // in one place.
    if (node != nullptr)
        addNode(node, node->getZOrder(), node->getTag());
    else
        addNode(node, 0, -1);
}

void Widget::addNode(KTNode* node, int zOrder)
{
    addNode(node, zOrder, node != nullptr ? node->getTag() : -1);
}

void Widget::addNode(KTNode* node, int zOrder, int tag)
{
    if (!isReadyFor("addNode"))
        return;
    if (node == nullptr) {
        KTLog("Widget: cannot add a null node");
        return;
    }
    // The node goes into m_nodes and not into the widget children, so resizing, enabling, cloning,
    // getChildByTag and removeAllChildren pass it by.
    KTNode::addChild(node, zOrder, tag);
    if (node->getParent() == this && !m_nodes->containsObject(node))
        m_nodes->addObject(node);
}

KTNode* Widget::getNodeByTag(int tag)
{
    if (!isReadyFor("getNodeByTag"))
        return nullptr;
    ktArray* arr = m_nodes->data;
    for (unsigned int i = 0; i < arr->num; ++i) {
        KTNode* node = static_cast<KTNode*>(arr->arr[i]);
        if (node->getTag() == tag)
            return node;
    }
    return nullptr;
}

KTArray* Widget::getNodes()
{
    return m_nodes;
}

void Widget::removeNode(KTNode* node)
{
    if (!isReadyFor("removeNode"))
        return;
    if (node == nullptr) {
        KTLog("Widget: cannot remove a null node");
        return;
    }
    KTObjectHold hold(node);
    KTNode::removeChild(node, true);
    m_nodes->removeObject(node);
}

void Widget::removeNodeByTag(int tag)
{
    KTNode* node = getNodeByTag(tag);
    if (node == nullptr) {
        KTLog("Widget: no node with tag %d", tag);
        return;
    }
    removeNode(node);
}

void Widget::removeAllNodes()
{
    if (!isReadyFor("removeAllNodes"))
        return;
    // The copy keeps the nodes alive while the loop detaches them, and the list itself is already
    // empty by then.
    KTArray* nodes = KTArray::createWithCapacity(m_nodes->count());
    nodes->addObjectsFromArray(m_nodes);
    m_nodes->removeAllObjects();
    ktArray* arr = nodes->data;
    for (unsigned int i = 0; i < arr->num; ++i)
        KTNode::removeChild(static_cast<KTNode*>(arr->arr[i]), true);
}

// ---- Touch -----------------------------------------------------------------

void Widget::addTouchEventListener(KTObject* target, SEL_TouchEvent selector)
{
    // Since the target is not retained, its owner must replace the listener before the target
    // dies; a null target or selector silences the events.
    m_touchEventListener = target;
    m_touchEventSelector = selector;
}

bool Widget::hitTest(const KTPoint& point)
{
    // Testing in node space takes rotation and scale into account. The rectangle is laid around
    // the anchor: size 100x40 with anchor (0.5, 0.5) covers x from -50 to 50 and y from -20 to 20.
    const KTPoint n = convertToNodeSpace(point);
    const KTPoint& anchor = getAnchorPoint();
    const float x = -m_size.width * anchor.x;
    const float y = -m_size.height * anchor.y;
    return n.x >= x && n.x <= x + m_size.width && n.y >= y && n.y <= y + m_size.height;
}

bool Widget::clippingParentAreaContainPoint(const KTPoint& point)
{
    for (Widget* parent = getWidgetParent(); parent != nullptr; parent = parent->getWidgetParent()) {
        auto* layout = dynamic_cast<Layout*>(parent);
        // The nearest clipping layout answers for itself and then asks the same question of its
        // own ancestors, so one miss anywhere refuses the point. The climb ends at the first
        // parent that is not a widget.
        if (layout != nullptr && layout->isClippingEnabled())
            return layout->hitTest(point) && layout->clippingParentAreaContainPoint(point);
    }
    return true;
}

void Widget::checkChildInfo(int handleState, Widget* sender, const KTPoint& touchPoint)
{
    // The sender stays the widget that was touched, however many levels the report climbs; an
    // override that does not call on ends the climb.
    if (Widget* parent = getWidgetParent())
        parent->checkChildInfo(handleState, sender, touchPoint);
}

bool Widget::onTouchBegan(KTTouch* touch, KTEvent*)
{
    if (!isReadyFor("onTouchBegan") || refuseNullTouch(touch, "onTouchBegan"))
        return false;
    // Cleared before any early return, so isHit cannot report the result of an earlier touch.
    m_hit = false;
    if (!m_enabled)
        return false;
    if (m_touchEnabled) {
        m_touchStartPos = touch->getLocation();
        m_hit = hitTest(m_touchStartPos) && clippingParentAreaContainPoint(m_touchStartPos);
    }
    if (!m_hit)
        return false;
    // The parent or the listener may remove this widget during the calls below; the hold keeps it
    // alive until the method returns.
    KTObjectHold hold(this);
    setFocused(true);
    if (Widget* parent = getWidgetParent())
        parent->checkChildInfo(0, this, m_touchStartPos);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(KTTouch* touch, KTEvent*)
{
    if (!isReadyFor("onTouchMoved") || refuseNullTouch(touch, "onTouchMoved"))
        return;
    KTObjectHold hold(this);
    m_touchMovePos = touch->getLocation();
    // Focus follows the finger: sliding off the widget shows the normal look, and sliding back
    // shows the pressed one again. Unlike the start of the touch, this does not check clipping
    // parents.
    setFocused(hitTest(m_touchMovePos));
    if (Widget* parent = getWidgetParent())
        parent->checkChildInfo(1, this, m_touchMovePos);
    moveEvent();
}

void Widget::onTouchEnded(KTTouch* touch, KTEvent*)
{
    if (!isReadyFor("onTouchEnded") || refuseNullTouch(touch, "onTouchEnded"))
        return;
    KTObjectHold hold(this);
    m_touchEndPos = touch->getLocation();
    // Read before setFocused clears it. It tells a release on the widget from one off it, judged
    // by the last focus change, since the end point itself is not hit-tested.
    const bool focused = m_focus;
    setFocused(false);
    if (Widget* parent = getWidgetParent())
        parent->checkChildInfo(2, this, m_touchEndPos);
    if (focused)
        releaseUpEvent();
    else
        cancelUpEvent();
}

void Widget::onTouchCancelled(KTTouch*, KTEvent*)
{
    // The touch is not read, so a null one is fine here. Only the listener hears of the cancel;
    // checkChildInfo is not called.
    KTObjectHold hold(this);
    setFocused(false);
    cancelUpEvent();
}

void Widget::sendTouchEvent(TouchEventType type)
{
    // The listener may drop the last outside reference to the widget, so the touch methods hold it
    // around this call.
    if (m_touchEventListener != nullptr && m_touchEventSelector != nullptr)
        (m_touchEventListener->*m_touchEventSelector)(this, type);
}

void Widget::pushDownEvent()
{
    sendTouchEvent(TOUCH_EVENT_BEGAN);
}

void Widget::moveEvent()
{
    sendTouchEvent(TOUCH_EVENT_MOVED);
}

void Widget::releaseUpEvent()
{
    sendTouchEvent(TOUCH_EVENT_ENDED);
}

void Widget::cancelUpEvent()
{
    sendTouchEvent(TOUCH_EVENT_CANCELED);
}

// ---- Other -----------------------------------------------------------------

void Widget::setName(const char* name)
{
    // Assigning a null pointer to a std::string is undefined, so it is stopped here.
    if (name == nullptr) {
        KTLog("Widget: cannot take a null name");
        return;
    }
    m_name = name;
}

void Widget::setLayoutParameter(LayoutParameter* parameter)
{
    if (parameter == nullptr)
        return;
    // Retained before the old one is released, so setting the same parameter again cannot destroy
    // it: its count goes from 1 to 2 and back to 1.
    parameter->retain();
    LayoutParameter*& slot = m_layoutParameters[parameter->getLayoutType()];
    if (slot != nullptr)
        slot->release();
    slot = parameter;
}

LayoutParameter* Widget::getLayoutParameter(LayoutParameterType type)
{
    // A find, not operator[], which would insert a null entry; the destructor and copyProperties
    // use every entry without a null check.
    auto it = m_layoutParameters.find(type);
    return it != m_layoutParameters.end() ? it->second : nullptr;
}

void Widget::setColor(const ktColor3B& color)
{
    if (!isReadyFor("setColor"))
        return;
    m_color = color;
    updateTextureColor();
}

void Widget::setOpacity(GLubyte opacity)
{
    if (!isReadyFor("setOpacity"))
        return;
    m_opacity = opacity;
    updateTextureOpacity();
}

void Widget::setFlipX(bool flipX)
{
    m_flippedX = flipX;
    updateFlippedX();
}

void Widget::setFlipY(bool flipY)
{
    m_flippedY = flipY;
    updateFlippedY();
}

KTNode* Widget::getVirtualRenderer()
{
    return this;
}

std::string Widget::getDescription() const
{
    return "Widget";
}

void Widget::setScriptObjectDict(KTDictionary* dict)
{
    ktAssignRetained(m_scriptObjectDict, dict);
}

void Widget::applyColorToRenderer(KTNode* renderer)
{
    renderer->setColor(m_color);
}

void Widget::applyOpacityToRenderer(KTNode* renderer)
{
    renderer->setOpacity(m_opacity);
}

void Widget::applyColorAndOpacityToRenderer(KTNode* renderer)
{
    applyColorToRenderer(renderer);
    applyOpacityToRenderer(renderer);
}

void Widget::reapplyAnchorPoint()
{
    // A copy, so that the setter is not handed a reference to the very value it writes.
    const KTPoint anchor = getAnchorPoint();
    setAnchorPoint(anchor);
}

// ---- The leaf widgets' image rules -----------------------------------------

KTNode* Widget::createImageRenderer(bool scale9)
{
    if (scale9)
        return KTScale9Sprite::create();
    return KTSprite::create();
}

bool Widget::loadImageRenderer(KTNode* renderer, const char* name, TextureSourceType type)
{
    if (type != UI_TEX_TYPE_LOCAL && type != UI_TEX_TYPE_PLIST)
        return false;
    const bool local = type == UI_TEX_TYPE_LOCAL;
    // A missing file or frame is the renderer's concern: it logs and keeps
    // what it showed.
    if (auto* nine = dynamic_cast<KTScale9Sprite*>(renderer))
        local ? nine->initWithFile(name) : nine->initWithSpriteFrameName(name);
    else if (auto* sprite = dynamic_cast<KTSprite*>(renderer))
        local ? sprite->initWithFile(name) : sprite->initWithSpriteFrameName(name);
    // True means only that the type was known; it does not say that the image was found.
    return true;
}

bool Widget::fitImageRenderer(KTNode* renderer, const KTSize& textureSize, bool mainRenderer, KTPoint* scale)
{
    auto* nine = dynamic_cast<KTScale9Sprite*>(renderer);
    KTPoint applied(1, 1);
    // Under ignore-size the image sets the size, otherwise the size sets the image. A nine-slice
    // sprite is left untouched in the first case and takes the size as its preferred size in the
    // second, so its scale stays free for flipping.
    if (m_ignoreSize) {
        if (nine == nullptr) {
            renderer->setScale(1.0f);
            if (mainRenderer)
                m_size = textureSize;
        }
    } else if (nine != nullptr) {
        nine->setPreferredSize(m_size);
    } else if (textureSize.width <= 0 || textureSize.height <= 0) {
        renderer->setScale(1.0f);
        return false;
    } else {
        // A 100x100 texture on a 200x50 widget gets the scale (2, 0.5).
        applied = KTPoint(m_size.width / textureSize.width, m_size.height / textureSize.height);
        renderer->setScaleX(applied.x);
        renderer->setScaleY(applied.y);
    }
    if (scale != nullptr)
        *scale = applied;
    return true;
}

KTNode* Widget::replaceImageRenderer(KTNode* old, bool scale9, int zOrder)
{
    // The KTNode versions are called by name to bypass the widget overrides, which would put the
    // renderer among the widget children. The old pointer may be dead after this, so the caller
    // must store the returned one, and the new renderer is empty until an image is loaded and
    // fitted.
    if (old != nullptr)
        KTNode::removeChild(old, true);
    KTNode* renderer = createImageRenderer(scale9);
    KTNode::addChild(renderer, zOrder, -1);
    return renderer;
}

void Widget::flipImageRenderer(KTNode* renderer, bool scale9, bool xAxis, bool flipped)
{
    if (scale9) {
        const float scale = flipped ? -1.0f : 1.0f;
        xAxis ? renderer->setScaleX(scale) : renderer->setScaleY(scale);
        return;
    }
    // The static cast relies on scale9 matching the kind of renderer really passed.
    auto* sprite = static_cast<KTSprite*>(renderer);
    xAxis ? sprite->setFlipX(flipped) : sprite->setFlipY(flipped);
}

void Widget::ignoreContentAdaptWithSizeUnlessScale9(bool ignore, bool scale9, bool& prevIgnoreSize)
{
    if (scale9 && ignore)
        return;
    // Called by its qualified name, so an override that delegates to this helper does not call
    // itself again.
    Widget::ignoreContentAdaptWithSize(ignore);
    prevIgnoreSize = ignore;
}

void Widget::applyIgnoreSizeForScale9(bool scale9, bool& prevIgnoreSize)
{
    if (scale9) {
        // Saved first because the call below is virtual: an override using the helper above would
        // write false into prevIgnoreSize, and the assignment after it puts the earlier choice
        // back. Call this only when the mode really changes, as a second call with the mode on
        // would record false.
        const bool before = m_ignoreSize;
        ignoreContentAdaptWithSize(false);
        prevIgnoreSize = before;
    } else {
        ignoreContentAdaptWithSize(prevIgnoreSize);
    }
}

// ---- Cloning ---------------------------------------------------------------

Widget* Widget::createCloneInstance()
{
    // A subclass returns its own type here, since clone fills in whatever object this gives it.
    return Widget::create();
}

Widget* Widget::clone()
{
    Widget* copy = createCloneInstance();
    if (copy == nullptr)
        return nullptr;
    // Properties come before children, so the setEnabled and onSizeChanged calls inside
    // copyProperties meet an empty child list, and each cloned child keeps its own enabled flag.
    copy->copyProperties(this);
    copy->copyClonedWidgetChildren(this);
    return copy;
}

void Widget::copyClonedWidgetChildren(Widget* model)
{
    model->forEachWidgetChild([this](Widget* child) {
        // clone is recursive, so this copies the whole subtree; a child that cannot be cloned is
        // left out.
        if (Widget* copy = child->clone())
            addChild(copy);
    });
}

void Widget::copyProperties(Widget* model)
{
    setEnabled(model->isEnabled());
    setVisible(model->isVisible());
    setBright(model->isBright());
    setTouchEnabled(model->isTouchEnabled());
    m_nZOrder = model->getZOrder();
    setTag(model->getTag());
    setName(model->getName());
    setActionTag(model->getActionTag());
    // The size fields are written directly, so the effective and custom sizes arrive unchanged and
    // are in place before copySpecialProperties lets the subclass copy its own state.
    m_ignoreSize = model->m_ignoreSize;
    m_size = model->m_size;
    m_customSize = model->m_customSize;
    copySpecialProperties(model);
    m_sizeType = model->getSizeType();
    m_sizePercent = model->m_sizePercent;
    m_positionType = model->m_positionType;
    m_positionPercent = model->m_positionPercent;
    setPosition(model->getPosition());
    setAnchorPoint(model->getAnchorPoint());
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setRotationX(model->getRotationX());
    setRotationY(model->getRotationY());
    // Flips, colour and opacity come after copySpecialProperties, so they reach any renderer the
    // subclass made there.
    setFlipX(model->isFlipX());
    setFlipY(model->isFlipY());
    setColor(model->getColor());
    setOpacity(model->getOpacity());
    // Each parameter is cloned, so changing one on the copy leaves the model's alone.
    for (auto& entry : model->m_layoutParameters)
        setLayoutParameter(entry.second->clone());
    // The sizes were assigned without notice, so the renderers get their chance to fit only here.
    onSizeChanged();
}

// ---- Life cycle and drawing ------------------------------------------------

void Widget::onEnter()
{
    if (!isReadyFor("onEnter"))
        return;
    // Percentages set before the widget ran were only stored; here they are resolved against the
    // actual parent.
    updateSizeAndPosition();
    KTNode::onEnter();
}

void Widget::onExit()
{
    // An update scheduled by a subclass ends with each exit, so it must be scheduled again after
    // the widget re-enters.
    unscheduleUpdate();
    KTNode::onExit();
}

void Widget::visit()
{
    // Tested without isReadyFor, which would log a line on every frame.
    if (!isInitialised())
        return;
    if (m_enabled)
        KTNode::visit();
}

} // namespace kite::ui
