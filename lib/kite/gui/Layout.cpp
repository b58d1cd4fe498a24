/*
 * A container widget that places its child widgets in a column, in a row, or relative to itself
 * and to each other, and can draw a background and clip its subtree. Changes to children, size or
 * layout type raise a dirty flag; doLayout, run from sortAllChildren, does the placing and lowers
 * it. Drawing starts in visit, which chooses plain, stencil or scissor drawing. Background layers
 * are attached straight to the node, while placement walks the widget list. For scissor clipping,
 * nested layouts ask their clipping ancestor for its world rectangle and intersect it with their
 * own.
 */
#include "kite/gui/Layout.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTEGLViewProtocol.h"
#include "kite/core/gl/KTDrawNode.h"
#include "kite/core/gl/KTQuadBatcher.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/nodes/KTLayerColor.h"
#include "kite/core/nodes/KTLayerGradient.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/special_nodes/KTStencilClip.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/gui/KTScale9Sprite.h"
#include "kite/gui/LinearLayoutParameter.h"
#include "kite/gui/ObjectFactory.h"
#include "kite/gui/RelativeLayoutParameter.h"
#include "kite/gui/UIHelper.h"

#include <algorithm>

namespace kite::ui {

using kite::extension::KTScale9Sprite;

namespace {

kite::KTObject* createLayout()
{
    return Layout::create();
}

const kite::extension::ObjectFactory::TInfo s_layoutType("Layout", &createLayout);

ktColor4B withOpacity(const ktColor3B& c, GLubyte opacity)
{
    return ktColor4B{c.r, c.g, c.b, opacity};
}

// An exact comparison, with no tolerance: getClippingRect uses it to tell whether its cached
// rectangle still holds, so even a tiny move counts as a change.
bool sameTransform(const KTAffineTransform& a, const KTAffineTransform& b)
{
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

/// The widgets of a list, in order.
template <typename F> void forEachWidget(KTArray* list, F f)
{
    // The list is walked in place, not copied, so f must not add or remove widgets in it. Entries
    // that are not widgets are skipped.
    ktArray* arr = list->data;
    for (unsigned int i = 0; i < arr->num; ++i) {
        if (auto* widget = dynamic_cast<Widget*>(arr->arr[i]))
            f(widget);
    }
}

/// A child's place against its relative align, before margins. L is the
/// layout's size; ref the reference sibling (null: none).
KTPoint relativePosition(int align, Widget* child, Widget* ref, const KTSize& L)
{
    const KTPoint a = child->getAnchorPoint();
    const KTSize s = child->getSize();
    // Each value is where the child's anchor must go for that edge or centre to line up. With a
    // layout 200 wide and a child 40 wide, anchor x 0.5 gives left 20, right 180 and centreX 100;
    // anchor x 0 gives centreX 100 - 20 = 80, so the child covers 80 to 120.
    const float left = a.x * s.width;
    const float right = L.width - (1 - a.x) * s.width;
    const float centreX = L.width / 2 - (0.5f - a.x) * s.width;
    const float top = L.height - (1 - a.y) * s.height;
    const float bottom = a.y * s.height;
    const float centreY = L.height / 2 - (0.5f - a.y) * s.height;
    switch (align) {
    case RELATIVE_ALIGN_NONE:
    case RELATIVE_ALIGN_PARENT_TOP_LEFT:
        return KTPoint(left, top);
    case RELATIVE_ALIGN_PARENT_TOP_CENTER_HORIZONTAL:
        return KTPoint(centreX, top);
    case RELATIVE_ALIGN_PARENT_TOP_RIGHT:
        return KTPoint(right, top);
    case RELATIVE_ALIGN_PARENT_LEFT_CENTER_VERTICAL:
        return KTPoint(left, centreY);
    case RELATIVE_CENTER_IN_PARENT:
        return KTPoint(centreX, centreY);
    case RELATIVE_ALIGN_PARENT_RIGHT_CENTER_VERTICAL:
        return KTPoint(right, centreY);
    case RELATIVE_ALIGN_PARENT_LEFT_BOTTOM:
        return KTPoint(left, bottom);
    case RELATIVE_ALIGN_PARENT_BOTTOM_CENTER_HORIZONTAL:
        return KTPoint(centreX, bottom);
    case RELATIVE_ALIGN_PARENT_RIGHT_BOTTOM:
        return KTPoint(right, bottom);
    default:
        break;
    }
    // The remaining aligns need a sibling to measure from. Without one, or with a value outside
    // the table, the child goes to the origin and the caller adds what margins the align counts.
    if (ref == nullptr || align < RELATIVE_LOCATION_ABOVE_LEFTALIGN || align > RELATIVE_LOCATION_BELOW_RIGHTALIGN)
        return KTPointZero;
    const float rl = ref->getLeftInParent();
    const float rr = ref->getRightInParent();
    const float rb = ref->getBottomInParent();
    const float rt = ref->getTopInParent();
    const KTSize rs = ref->getSize();
    // Puts the child's middle on the sibling's middle whatever the child's anchor. A sibling from
    // 50 to 150 and a child 40 wide with anchor x 0 give 50 + 50 + 0 - 20 = 80, so the child
    // covers 80 to 120, centred on 100.
    const float alignedCentreX = rl + rs.width / 2 + a.x * s.width - s.width / 2;
    const float alignedCentreY = rb + rs.height / 2 + a.y * s.height - s.height / 2;
    // The range test above leaves the sibling aligns alone, and the default stands for the last of
    // them. A new value added inside that range without its own case would be placed as
    // below-right.
    switch (align) {
    case RELATIVE_LOCATION_ABOVE_LEFTALIGN:
        return KTPoint(rl + a.x * s.width, rt + a.y * s.height);
    case RELATIVE_LOCATION_ABOVE_CENTER:
        return KTPoint(alignedCentreX, rt + a.y * s.height);
    case RELATIVE_LOCATION_ABOVE_RIGHTALIGN:
        return KTPoint(rr - (1 - a.x) * s.width, rt + a.y * s.height);
    case RELATIVE_LOCATION_LEFT_OF_TOPALIGN:
        return KTPoint(rl - (1 - a.x) * s.width, rt - (1 - a.y) * s.height);
    case RELATIVE_LOCATION_LEFT_OF_CENTER:
        return KTPoint(rl - (1 - a.x) * s.width, alignedCentreY);
    case RELATIVE_LOCATION_LEFT_OF_BOTTOMALIGN:
        return KTPoint(rl - (1 - a.x) * s.width, rb + a.y * s.height);
    case RELATIVE_LOCATION_RIGHT_OF_TOPALIGN:
        return KTPoint(rr + a.x * s.width, rt - (1 - a.y) * s.height);
    case RELATIVE_LOCATION_RIGHT_OF_CENTER:
        return KTPoint(rr + a.x * s.width, alignedCentreY);
    case RELATIVE_LOCATION_RIGHT_OF_BOTTOMALIGN:
        return KTPoint(rr + a.x * s.width, rb + a.y * s.height);
    case RELATIVE_LOCATION_BELOW_LEFTALIGN:
        return KTPoint(rl + a.x * s.width, rb - (1 - a.y) * s.height);
    case RELATIVE_LOCATION_BELOW_CENTER:
        return KTPoint(alignedCentreX, rb - (1 - a.y) * s.height);
    default: // RELATIVE_LOCATION_BELOW_RIGHTALIGN
        return KTPoint(rr - (1 - a.x) * s.width, rb - (1 - a.y) * s.height);
    }
}

/// Which margins an align counts: +left, -right on x; -top, +bottom on y.
struct MarginTerms {
    bool left, right, top, bottom;
};

// A margin counts on the side where the child meets an edge or its sibling, and a centred axis
// takes none. RELATIVE_LOCATION_RIGHT_OF_CENTER, for example, uses left alone: that is the gap to
// the sibling, while y stays centred.
MarginTerms marginTermsOf(int align)
{
    switch (align) {
    case RELATIVE_ALIGN_NONE:
    case RELATIVE_ALIGN_PARENT_TOP_LEFT:
    case RELATIVE_LOCATION_RIGHT_OF_TOPALIGN:
    case RELATIVE_LOCATION_BELOW_LEFTALIGN:
        return {true, false, true, false};
    case RELATIVE_ALIGN_PARENT_TOP_CENTER_HORIZONTAL:
    case RELATIVE_LOCATION_BELOW_CENTER:
        return {false, false, true, false};
    case RELATIVE_ALIGN_PARENT_TOP_RIGHT:
    case RELATIVE_LOCATION_LEFT_OF_TOPALIGN:
    case RELATIVE_LOCATION_BELOW_RIGHTALIGN:
        return {false, true, true, false};
    case RELATIVE_ALIGN_PARENT_LEFT_CENTER_VERTICAL:
    case RELATIVE_LOCATION_RIGHT_OF_CENTER:
        return {true, false, false, false};
    case RELATIVE_ALIGN_PARENT_RIGHT_CENTER_VERTICAL:
    case RELATIVE_LOCATION_LEFT_OF_CENTER:
        return {false, true, false, false};
    case RELATIVE_ALIGN_PARENT_LEFT_BOTTOM:
    case RELATIVE_LOCATION_ABOVE_LEFTALIGN:
    case RELATIVE_LOCATION_RIGHT_OF_BOTTOMALIGN:
        return {true, false, false, true};
    case RELATIVE_ALIGN_PARENT_BOTTOM_CENTER_HORIZONTAL:
    case RELATIVE_LOCATION_ABOVE_CENTER:
        return {false, false, false, true};
    case RELATIVE_ALIGN_PARENT_RIGHT_BOTTOM:
    case RELATIVE_LOCATION_ABOVE_RIGHTALIGN:
    case RELATIVE_LOCATION_LEFT_OF_BOTTOMALIGN:
        return {false, true, false, true};
    default: // centre in parent, and values outside the table
        return {false, false, false, false};
    }
}

// The y axis points up, so a top margin lowers the child and a bottom margin lifts it. At top
// right, a point (180, 300) with right margin 10 and top margin 5 becomes (170, 295).
KTPoint withMargin(KTPoint p, int align, const Margin& m)
{
    const MarginTerms t = marginTermsOf(align);
    if (t.left)
        p.x += m.left;
    if (t.right)
        p.x -= m.right;
    if (t.top)
        p.y -= m.top;
    if (t.bottom)
        p.y += m.bottom;
    return p;
}

// Null when the child has no parameter of this class. Callers rely on that both to supply a
// default and to pass over children that take no part in the placement.
RelativeLayoutParameter* relativeParameterOf(Widget* child)
{
    return dynamic_cast<RelativeLayoutParameter*>(child->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE));
}

LinearLayoutParameter* linearParameterOf(Widget* child)
{
    return dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter(LAYOUT_PARAMETER_LINEAR));
}

// Relies on the RELATIVE_LOCATION values being consecutive in the enum. These are the aligns
// measured from a sibling, hence the ones doRelative holds back until that sibling has its
// position.
bool isLocationAlign(int align)
{
    return align >= RELATIVE_LOCATION_ABOVE_LEFTALIGN && align <= RELATIVE_LOCATION_BELOW_RIGHTALIGN;
}

} // namespace

Layout* Layout::create()
{
    Layout* layout = new Layout();
    return ktAutoreleasedIf(layout, layout->init());
}

Layout::Layout()
{
    m_widgetType = WidgetTypeContainer;
}

Layout::~Layout()
{
    // The stencil is not a child of the node, so removing children does not free it; this release
    // matches the retain in setClippingEnabled.
    if (m_clippingStencil != nullptr)
        m_clippingStencil->release();
}

bool Layout::init()
{
    if (!initWidgetLists())
        return false;
    initRenderer();
    setBright(true);
    ignoreContentAdaptWithSize(false);
    setSize(KTSizeZero);
    setAnchorPoint(KTPointZero);
    return true;
}

// ---- Children --------------------------------------------------------------

void Layout::supplyTheLayoutParameterLackToChild(Widget* child)
{
    // Null is a normal input here: addChild passes the result of a cast, which is null for plain
    // nodes that are not widgets.
    if (child == nullptr)
        return;
    // A parameter of the fitting class is left as it is, so gravity, align and margins set by the
    // caller beforehand are kept.
    switch (m_layoutType) {
    case LAYOUT_LINEAR_VERTICAL:
    case LAYOUT_LINEAR_HORIZONTAL:
        if (linearParameterOf(child) == nullptr)
            child->setLayoutParameter(LinearLayoutParameter::create());
        break;
    case LAYOUT_RELATIVE:
        if (relativeParameterOf(child) == nullptr)
            child->setLayoutParameter(RelativeLayoutParameter::create());
        break;
    default:
        break;
    }
}

void Layout::addChild(KTNode* child, int zOrder, int tag)
{
    if (!isReadyFor("addChild"))
        return;
    // The linear and relative passes skip a child that has no matching parameter, so without this
    // step a new child would stay wherever it was.
    supplyTheLayoutParameterLackToChild(dynamic_cast<Widget*>(child));
    Widget::addChild(child, zOrder, tag);
    m_doLayoutDirty = true;
}

void Layout::removeChild(KTNode* child, bool cleanup)
{
    Widget::removeChild(child, cleanup);
    m_doLayoutDirty = true;
}

void Layout::removeAllChildren()
{
    Widget::removeAllChildren();
    m_doLayoutDirty = true;
}

void Layout::removeAllChildrenWithCleanup(bool cleanup)
{
    Widget::removeAllChildrenWithCleanup(cleanup);
    m_doLayoutDirty = true;
}

void Layout::sortAllChildren()
{
    if (!isReadyFor("sortAllChildren"))
        return;
    Widget::sortAllChildren();
    // This is where placement gets run. Several changes between two sorts cost one pass, because
    // doLayout returns at once while the flag is down.
    doLayout();
}

// ---- Life cycle, size, hit test --------------------------------------------

void Layout::onEnter()
{
    Widget::onEnter();
    // The stencil lies outside the child list, so entering and leaving the scene is passed to it
    // by hand, here and in onExit. setClippingEnabled does the same for a stencil made or dropped
    // while the layout is running.
    if (m_clippingStencil != nullptr)
        m_clippingStencil->onEnter();
    m_doLayoutDirty = true;
    // The layout may come back under other ancestors. The cached rectangle depends on their
    // clipping too, which comparing the transform alone would not reveal.
    m_clippingRectDirty = true;
}

void Layout::onExit()
{
    Widget::onExit();
    if (m_clippingStencil != nullptr)
        m_clippingStencil->onExit();
}

void Layout::onSizeChanged()
{
    Widget::onSizeChanged();
    KTNode::setContentSize(m_size);
    setStencilClippingSize(m_size);
    m_doLayoutDirty = true;
    // getClippingRect compares transforms, and a new size does not alter those, so the change has
    // to be signalled through the flag.
    m_clippingRectDirty = true;
    if (m_backGroundImage != nullptr) {
        m_backGroundImage->setPosition(KTPoint(m_size.width / 2, m_size.height / 2));
        if (auto* nine = dynamic_cast<KTScale9Sprite*>(m_backGroundImage); nine != nullptr && m_backGroundScale9Enabled)
            nine->setPreferredSize(m_size);
    }
    if (m_colorRender != nullptr)
        m_colorRender->setContentSize(m_size);
    if (m_gradientRender != nullptr)
        m_gradientRender->setContentSize(m_size);
}

bool Layout::hitTest(const KTPoint& point)
{
    // Testing in the layout's own space lets scale and rotation of the layout and its ancestors
    // count. Points exactly on an edge are hits, and children reaching outside the rectangle do
    // not widen it.
    const KTPoint n = convertToNodeSpace(point);
    return n.x >= 0 && n.x <= m_size.width && n.y >= 0 && n.y <= m_size.height;
}

std::string Layout::getDescription() const
{
    return "Layout";
}

// ---- Placement -------------------------------------------------------------

void Layout::setLayoutType(LayoutType type)
{
    m_layoutType = type;
    // Children added under the previous type may lack the parameter the new one reads, and would
    // then be skipped by its pass.
    forEachWidget(m_widgetChildren, [this](Widget* child) { supplyTheLayoutParameterLackToChild(child); });
    m_doLayoutDirty = true;
}

void Layout::doLayout()
{
    if (!m_doLayoutDirty)
        return;
    switch (m_layoutType) {
    case LAYOUT_LINEAR_VERTICAL:
        doLinearVertical();
        break;
    case LAYOUT_LINEAR_HORIZONTAL:
        doLinearHorizontal();
        break;
    case LAYOUT_RELATIVE:
        doRelative();
        break;
    default:
        break;
    }
    // Types without a pass of their own move no child but still lower the flag.
    m_doLayoutDirty = false;
}

void Layout::doLinearVertical()
{
    const KTSize L = getSize();
    // The upper limit for the next child, moving down from the layout's top edge. With height 300
    // and a child 50 high, anchor y 0, top margin 10 and bottom margin 5, y is 300 - 50 - 10 = 240
    // and the next child starts from 235.
    float top = L.height;
    forEachWidget(m_widgetChildren, [&](Widget* child) {
        LinearLayoutParameter* parameter = linearParameterOf(child);
        if (parameter == nullptr)
            return;
        const KTPoint a = child->getAnchorPoint();
        const KTSize s = child->getSize();
        // Left is the fallback: gravities that make no sense in a column, such as the vertical
        // ones, end up here too.
        float x = a.x * s.width;
        if (parameter->getGravity() == LINEAR_GRAVITY_RIGHT)
            x = L.width - (1 - a.x) * s.width;
        else if (parameter->getGravity() == LINEAR_GRAVITY_CENTER_HORIZONTAL)
            x = L.width / 2 - (0.5f - a.x) * s.width;
        const float y = top - (1 - a.y) * s.height;
        const Margin& m = parameter->getMargin();
        child->setPosition(KTPoint(x + m.left, y - m.top));
        // Read back after setPosition, so the child's height and top margin are already included
        // and just the bottom margin remains to be taken off.
        top = child->getBottomInParent() - m.bottom;
    });
}

void Layout::doLinearHorizontal()
{
    const KTSize L = getSize();
    // The left limit for the next child. A first child 40 wide with anchor x 0.5, left margin 10
    // and right margin 5 goes to x = 0 + 20 + 10 = 30; its right edge is at 50, so the next one
    // starts from 55. Gravities other than bottom and vertical centre put the child at the top.
    float left = 0;
    forEachWidget(m_widgetChildren, [&](Widget* child) {
        LinearLayoutParameter* parameter = linearParameterOf(child);
        if (parameter == nullptr)
            return;
        const KTPoint a = child->getAnchorPoint();
        const KTSize s = child->getSize();
        const float x = left + a.x * s.width;
        float y = L.height - (1 - a.y) * s.height;
        if (parameter->getGravity() == LINEAR_GRAVITY_BOTTOM)
            y = a.y * s.height;
        else if (parameter->getGravity() == LINEAR_GRAVITY_CENTER_VERTICAL)
            y = L.height / 2 - (0.5f - a.y) * s.height;
        const Margin& m = parameter->getMargin();
        child->setPosition(KTPoint(x + m.left, y - m.top));
        left = child->getRightInParent() + m.right;
    });
}

void Layout::doRelative()
{
    const KTSize L = getSize();
    unsigned int remaining = 0;
    forEachWidget(m_widgetChildren, [&](Widget* child) {
        if (RelativeLayoutParameter* parameter = relativeParameterOf(child)) {
            // Clears the marks of the previous run, which would otherwise make children look
            // finished before they are moved. The count covers just children with a relative
            // parameter, as the others are skipped throughout.
            parameter->setPlaced(false);
            ++remaining;
        }
    });
    // Passes over the children until all are placed; a pass that places
    // none (a child placed against itself, a cycle of siblings) ends it.
    bool placedAny = true;
    // Children may name siblings that come later in the list. If A sits below B but precedes it,
    // the first pass skips A and places B, and the second places A. Each pass that goes on lowers
    // the count, so there are at most as many passes as children, plus one that places nothing.
    while (remaining > 0 && placedAny) {
        placedAny = false;
        forEachWidget(m_widgetChildren, [&](Widget* child) {
            RelativeLayoutParameter* parameter = relativeParameterOf(child);
            if (parameter == nullptr || parameter->isPlaced())
                return;
            const int align = parameter->getAlign();
            const char* refName = parameter->getRelativeToWidgetName();
            Widget* ref = refName[0] != '\0' ? UIHelper::seekWidgetByRelativeName(this, refName) : nullptr;
            // Waiting matters just for aligns that read the sibling's edges. A sibling without a
            // relative parameter is not moved by this pass, so its present position is used at
            // once, and a name that finds no widget does not hold the child back.
            if (isLocationAlign(align) && ref != nullptr) {
                RelativeLayoutParameter* refParameter = relativeParameterOf(ref);
                if (refParameter != nullptr && !refParameter->isPlaced())
                    return;
            }
            child->setPosition(withMargin(relativePosition(align, child, ref, L), align, parameter->getMargin()));
            parameter->setPlaced(true);
            --remaining;
            placedAny = true;
        });
    }
    if (remaining == 0)
        return;
    KTLog("Layout: %u children refer to each other in a cycle and are placed at the origin", remaining);
    // Also catches children that merely depend on a cycle: if A and B wait for each other and C
    // waits for B, all three are handled here, with the margins their aligns count.
    forEachWidget(m_widgetChildren, [&](Widget* child) {
        RelativeLayoutParameter* parameter = relativeParameterOf(child);
        if (parameter == nullptr || parameter->isPlaced())
            return;
        child->setPosition(withMargin(KTPointZero, parameter->getAlign(), parameter->getMargin()));
        parameter->setPlaced(true);
    });
}

// ---- Clipping --------------------------------------------------------------

void Layout::setClippingEnabled(bool enabled)
{
    if (enabled == m_clippingEnabled)
        return;
    m_clippingEnabled = enabled;
    // Scissor clipping needs no node of its own; the flag is enough, and the rectangle is worked
    // out when drawing.
    if (m_clippingType != LAYOUT_CLIPPING_STENCIL)
        return;
    if (enabled) {
        KTStencilClip::stencilBits();
        m_clippingStencil = KTDrawNode::create();
        if (m_clippingStencil == nullptr)
            return;
        if (m_bRunning)
            m_clippingStencil->onEnter();
        // The draw node is not added to a parent, so this reference keeps it alive once the
        // autorelease pool drains. Switching off, or the destructor, gives it back.
        m_clippingStencil->retain();
        // Comes last because setStencilClippingSize does nothing until the flag, the type and the
        // node are all in place.
        setStencilClippingSize(m_size);
    } else if (m_clippingStencil != nullptr) {
        if (m_bRunning)
            m_clippingStencil->onExit();
        m_clippingStencil->release();
        m_clippingStencil = nullptr;
    }
}

void Layout::setClippingType(LayoutClippingType type)
{
    if (type == m_clippingType)
        return;
    const bool wasEnabled = m_clippingEnabled;
    // Clipping is switched off while the old type is still set, so that the branch that created
    // the stencil also drops it. Switching on again then builds whatever the new type needs.
    setClippingEnabled(false);
    m_clippingType = type;
    setClippingEnabled(wasEnabled);
}

void Layout::setStencilClippingSize(const KTSize& size)
{
    if (!m_clippingEnabled || m_clippingType != LAYOUT_CLIPPING_STENCIL || m_clippingStencil == nullptr)
        return;
    const KTPoint rect[4] = {KTPoint(0, 0), KTPoint(size.width, 0), KTPoint(size.width, size.height),
                             KTPoint(0, size.height)};
    const ktColor4F green = {0, 1, 0, 1};
    // Polygons add up in a draw node. Without clearing, a layout that shrinks would still be
    // clipped to its earlier, larger rectangle.
    m_clippingStencil->clear();
    m_clippingStencil->drawPolygon(rect, 4, green, 0, green);
}

void Layout::visit()
{
    if (!isInitialised())
        return;
    // A disabled layout is not drawn at all, and neither is its subtree.
    if (!m_enabled)
        return;
    if (!m_clippingEnabled) {
        KTNode::visit();
        return;
    }
    if (m_clippingType == LAYOUT_CLIPPING_STENCIL)
        stencilClippingVisit();
    else if (m_clippingType == LAYOUT_CLIPPING_SCISSOR)
        scissorClippingVisit();
}

void Layout::stencilClippingVisit()
{
    // Without a shape or a free stencil bit (every one used by enclosing
    // clips), the subtree is drawn unclipped.
    if (m_clippingStencil == nullptr || !m_clippingStencil->isVisible() || !KTStencilClip::hasFreeLayer()) {
        KTNode::visit();
        return;
    }
    KTStencilClip clip(false);
    // The stencil is no child, so the layout's transform has to be applied for it by hand. It is
    // popped again before the content is drawn, since KTNode::visit applies the same transform
    // itself and would double it.
    kmGLPushMatrix();
    transform();
    m_clippingStencil->visit();
    kmGLPopMatrix();
    // What is drawn before this call forms the clip shape, and what is drawn after it is limited
    // to that shape. The clip object must live until the content is done.
    clip.clipContent();
    KTNode::visit();
}

void Layout::scissorClippingVisit()
{
    KTEGLViewProtocol* view = KTDirector::sharedDirector()->getOpenGLView();
    // Must run before the scissor steps below: it also brings m_handleScissor and m_clippingParent
    // up to date, which they read.
    const KTRect rect = getClippingRect();
    if (view == nullptr) {
        KTNode::visit();
        return;
    }
    // Scissoring acts when quads reach GL, not when they are queued. Earlier quads are sent now so
    // this box does not cut them, and the flush after the content sends its quads while the box
    // still applies.
    ktFlushQuadBatch();
    // Just the outermost scissor layout switches the test on and off. If a nested one switched it
    // off, the outer layout's remaining children would be drawn unclipped.
    if (m_handleScissor)
        glEnable(GL_SCISSOR_TEST);
    view->setScissorInPoints(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    KTNode::visit();
    ktFlushQuadBatch();
    if (m_handleScissor) {
        glDisable(GL_SCISSOR_TEST);
    } else if (m_clippingParent != nullptr) {
        // The enclosing scissor layout keeps drawing its other children:
        // give its box back.
        const KTRect& outer = m_clippingParent->getClippingRect();
        view->setScissorInPoints(outer.origin.x, outer.origin.y, outer.size.width, outer.size.height);
    }
}

const KTRect& Layout::getClippingRect()
{
    const KTAffineTransform world = nodeToWorldTransform();
    if (!m_clippingRectDirty && sameTransform(world, m_clippingRectTransform))
        return m_clippingRect;
    m_clippingRectTransform = world;
    m_handleScissor = true;
    KTPoint p = m_pParent != nullptr ? m_pParent->convertToWorldSpace(getPosition()) : getPosition();
    // For an unrotated layout, a and d are the world scales in x and y. A size of 100 x 50 at
    // scale 2 gives 200 x 100; with the anchor at the middle and a world position of (300, 200),
    // the lower left corner is (200, 150).
    const float w = m_size.width * world.a;
    const float h = m_size.height * world.d;
    if (!m_bIgnoreAnchorPointForPosition) {
        p.x -= w * getAnchorPoint().x;
        p.y -= h * getAnchorPoint().y;
    }
    m_clippingParent = nullptr;
    // The nearest clipping layout of either kind becomes the clipping parent. The walk goes on
    // past it to find an enclosing scissor layout, which then owns the GL test, and ends at the
    // first ancestor that is not a layout.
    for (KTNode* node = m_pParent; node != nullptr; node = node->getParent()) {
        auto* layout = dynamic_cast<Layout*>(node);
        if (layout == nullptr)
            break;
        if (!layout->isClippingEnabled())
            continue;
        if (m_clippingParent == nullptr)
            m_clippingParent = layout;
        if (layout->getClippingType() == LAYOUT_CLIPPING_SCISSOR) {
            m_handleScissor = false;
            break;
        }
    }
    KTRect rect(p.x, p.y, w, h);
    if (m_clippingParent != nullptr) {
        // The parent's rectangle is already cut by its own clipping parent, so this one
        // intersection covers the whole chain.
        const KTRect& parent = m_clippingParent->getClippingRect();
        const float x = std::max(rect.getMinX(), parent.getMinX());
        const float y = std::max(rect.getMinY(), parent.getMinY());
        const float right = std::min(rect.getMaxX(), parent.getMaxX());
        const float top = std::min(rect.getMaxY(), parent.getMaxY());
        // Rectangles that do not overlap give an empty box rather than a negative size, which
        // glScissor rejects. With this one from 0 to 100 and the parent's from 150 to 250, right -
        // x is -50 and the width becomes 0.
        rect = KTRect(x, y, std::max(0.0f, right - x), std::max(0.0f, top - y));
    }
    m_clippingRect = rect;
    m_clippingRectDirty = false;
    return m_clippingRect;
}

// ---- Background image ------------------------------------------------------

void Layout::addBackGroundImage()
{
    m_backGroundImage = createImageRenderer(m_backGroundScale9Enabled);
    if (auto* nine = dynamic_cast<KTScale9Sprite*>(m_backGroundImage))
        nine->setPreferredSize(m_size);
    // Order -1 puts the image behind children at the default order 0 and in front of the colour
    // layer, which is added at -2.
    KTNode::addChild(m_backGroundImage, -1, -1);
    m_backGroundImage->setPosition(KTPoint(m_size.width / 2, m_size.height / 2));
}

void Layout::loadBackGroundImage()
{
    loadImageRenderer(m_backGroundImage, m_backGroundImageFileName.c_str(), m_bgImageTexType);
    if (auto* nine = dynamic_cast<KTScale9Sprite*>(m_backGroundImage); nine != nullptr && m_backGroundScale9Enabled)
        nine->setPreferredSize(m_size);
    m_backGroundImageTextureSize = m_backGroundImage->getContentSize();
    m_backGroundImage->setPosition(KTPoint(m_size.width / 2, m_size.height / 2));
    // The renderer may have just been created, so the stored colour and opacity are applied again;
    // their setters also keep values given before there is an image.
    m_backGroundImage->setColor(m_backGroundImageColor);
    m_backGroundImage->setOpacity(m_backGroundImageOpacity);
}

void Layout::setBackGroundImage(const char* fileName, TextureSourceType texType)
{
    if (!isLoadableName(fileName))
        return;
    if (m_backGroundImage == nullptr)
        addBackGroundImage();
    m_backGroundImageFileName = fileName;
    m_bgImageTexType = texType;
    loadBackGroundImage();
}

void Layout::setBackGroundImageScale9Enabled(bool enabled)
{
    if (enabled == m_backGroundScale9Enabled)
        return;
    // The plain and the nine-patch image use different renderers, so the old one is dropped and a
    // new one made. The file name outlives the swap and is loaded again below.
    if (m_backGroundImage != nullptr) {
        KTNode::removeChild(m_backGroundImage, true);
        m_backGroundImage = nullptr;
    }
    m_backGroundScale9Enabled = enabled;
    addBackGroundImage();
    if (!m_backGroundImageFileName.empty())
        loadBackGroundImage();
    setBackGroundImageCapInsets(m_backGroundImageCapInsets);
}

void Layout::setBackGroundImageCapInsets(const KTRect& capInsets)
{
    m_backGroundImageCapInsets = capInsets;
    // The cast rests on the flag and the renderer changing together: addBackGroundImage builds the
    // image from the current flag, and the old image is removed before the flag is altered.
    if (m_backGroundScale9Enabled && m_backGroundImage != nullptr)
        static_cast<KTScale9Sprite*>(m_backGroundImage)->setCapInsets(capInsets);
}

void Layout::removeBackGroundImage()
{
    if (m_backGroundImage == nullptr)
        return;
    KTNode::removeChild(m_backGroundImage, true);
    m_backGroundImage = nullptr;
    // Forgetting the name matters: a later change of the scale-9 setting would otherwise load the
    // removed image again.
    m_backGroundImageFileName.clear();
    m_backGroundImageTextureSize = KTSizeZero;
}

void Layout::setBackGroundImageColor(const ktColor3B& color)
{
    m_backGroundImageColor = color;
    if (m_backGroundImage != nullptr)
        m_backGroundImage->setColor(color);
}

void Layout::setBackGroundImageOpacity(GLubyte opacity)
{
    m_backGroundImageOpacity = opacity;
    if (m_backGroundImage != nullptr)
        m_backGroundImage->setOpacity(opacity);
}

// ---- Background colour -----------------------------------------------------

void Layout::removeColorLayers()
{
    if (m_colorRender != nullptr)
        KTNode::removeChild(m_colorRender, true);
    if (m_gradientRender != nullptr)
        KTNode::removeChild(m_gradientRender, true);
    // The colour setters test these pointers before using them, so they must not outlive the
    // removed layers.
    m_colorRender = nullptr;
    m_gradientRender = nullptr;
}

void Layout::setBackGroundColorType(LayoutBackGroundColorType type)
{
    if (type == m_colorType)
        return;
    // Clearing both first means at most one colour layer exists at a time. The new one takes the
    // stored colours, opacity and direction, so those may be set before the type; a type that is
    // neither solid nor gradient leaves no layer.
    removeColorLayers();
    m_colorType = type;
    KTNode* layer = nullptr;
    if (type == LAYOUT_COLOR_SOLID) {
        m_colorRender = KTLayerColor::create(withOpacity(m_color3B, m_colorOpacity));
        layer = m_colorRender;
    } else if (type == LAYOUT_COLOR_GRADIENT) {
        m_gradientRender = KTLayerGradient::create(withOpacity(m_startColor, m_colorOpacity),
                                                   withOpacity(m_endColor, m_colorOpacity), m_alongVector);
        layer = m_gradientRender;
    }
    if (layer == nullptr)
        return;
    layer->setContentSize(m_size);
    KTNode::addChild(layer, -2, -1);
}

void Layout::setBackGroundColor(const ktColor3B& color)
{
    m_color3B = color;
    if (m_colorRender != nullptr)
        m_colorRender->setColor(color);
}

void Layout::setBackGroundColor(const ktColor3B& startColor, const ktColor3B& endColor)
{
    m_startColor = startColor;
    m_endColor = endColor;
    if (m_gradientRender != nullptr) {
        m_gradientRender->setStartColor(startColor);
        m_gradientRender->setEndColor(endColor);
    }
}

void Layout::setBackGroundColorOpacity(GLubyte opacity)
{
    // One opacity serves both kinds of layer, so it carries over when the type changes.
    m_colorOpacity = opacity;
    if (m_colorType == LAYOUT_COLOR_SOLID && m_colorRender != nullptr)
        m_colorRender->setOpacity(opacity);
    else if (m_colorType == LAYOUT_COLOR_GRADIENT && m_gradientRender != nullptr)
        m_gradientRender->setOpacity(opacity);
}

void Layout::setBackGroundColorVector(const KTPoint& vector)
{
    m_alongVector = vector;
    if (m_gradientRender != nullptr)
        m_gradientRender->setVector(vector);
}

// ---- Cloning ---------------------------------------------------------------

Widget* Layout::createCloneInstance()
{
    return Layout::create();
}

void Layout::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<Layout*>(widget);
    if (model == nullptr)
        return;
    // The scale-9 setting comes first so that the image is loaded once, into the right kind of
    // renderer. An unloadable name, as when the model has no image, is ignored by
    // setBackGroundImage.
    setBackGroundImageScale9Enabled(model->m_backGroundScale9Enabled);
    setBackGroundImage(model->m_backGroundImageFileName.c_str(), model->m_bgImageTexType);
    setBackGroundImageCapInsets(model->m_backGroundImageCapInsets);
    setBackGroundColorType(model->m_colorType);
    setBackGroundColor(model->m_color3B);
    setBackGroundColor(model->m_startColor, model->m_endColor);
    setBackGroundColorOpacity(model->m_colorOpacity);
    setBackGroundColorVector(model->m_alongVector);
    setLayoutType(model->getLayoutType());
    setClippingEnabled(model->m_clippingEnabled);
    // If the type differs from the current one, this switches clipping off and on again, so the
    // stencil is created or dropped to match even though clipping was enabled a line earlier.
    setClippingType(model->m_clippingType);
}

} // namespace kite::ui
