#pragma once
// The base of every ui widget. On top of the node it keeps an enabled /
// bright / focused state that drives the look through three press-state
// hooks; a touch model of its own (widgets never register with the scene: a
// touch group hit-tests the tree and calls onTouchBegan and the rest, and
// each call is reported to the widget parent through checkChildInfo); a size
// of its own, absolute or a percent of the parent, and a position that may
// be a percent too; a list of widget children beside the node's children and
// a list of plain nodes; layout parameters; cloning; a touch listener (a
// target, not retained, and a member selector); and a dictionary in which the
// script layer keeps its listener objects. Sizes are in points. Main thread only.

#include "kite/core/nodes/KTNode.h"
#include "kite/gui/LayoutParameter.h"

#include <map>
#include <string>

namespace kite {
class KTDictionary;
}

namespace kite::ui {

class Widget;

/// Press looks (script constants).
enum BrightStyle {
    BRIGHT_NONE = -1,
    BRIGHT_NORMAL = 0,
    BRIGHT_HIGHLIGHT = 1,
};

enum WidgetType {
    WidgetTypeWidget = 0,
    WidgetTypeContainer = 1,
};

/// Where a widget image comes from: an image file through the texture
/// cache, or a sprite-frame name in the sprite-frame cache. Other values
/// load nothing.
enum TextureResType {
    UI_TEX_TYPE_LOCAL = 0,
    UI_TEX_TYPE_PLIST = 1,
};
using TextureSourceType = TextureResType;

/// The touch listener's events (script constants).
enum TouchEventType {
    TOUCH_EVENT_BEGAN = 0,
    TOUCH_EVENT_MOVED = 1,
    TOUCH_EVENT_ENDED = 2,
    TOUCH_EVENT_CANCELED = 3,
};

enum SizeType {
    SIZE_ABSOLUTE = 0,
    SIZE_PERCENT = 1,
};

enum PositionType {
    POSITION_ABSOLUTE = 0,
    POSITION_PERCENT = 1,
};

typedef void (kite::KTObject::*SEL_TouchEvent)(kite::KTObject*, TouchEventType);
#define toucheventselector(_SELECTOR) static_cast<kite::ui::SEL_TouchEvent>(&_SELECTOR)

class Widget : public kite::KTNode
{
public:
    /// A new autoreleased widget; null when init fails.
    static Widget* create();

    Widget() = default;
    /// Clears the listener and releases the lists, parameters and the
    /// script-object dictionary.
    ~Widget() override;

    /// Makes the lists, builds the renderers, the normal look, ignore-size
    /// on and anchor (0.5, 0.5).
    bool init() override;

    /// Whether init has run: a widget constructed without it (a script's
    /// new) has no lists or renderers, and what needs them does nothing.
    bool isInitialised() const { return m_widgetChildren != nullptr; }
    /// isInitialised, logging that the operation is skipped when not.
    bool isReadyFor(const char* operation) const;

    // ---- States ----
    /// A disabled widget is neither drawn nor touched; the subtree follows.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    /// False shows the disabled look; true the normal one (hook on every call).
    void setBright(bool bright);
    bool isBright() const { return m_bright; }
    /// 0 normal, 1 pressed (hooks only on a change); other values only stored.
    void setBrightStyle(int style);
    int getBrightStyle() const { return m_brightStyle; }
    void setFocused(bool focused);
    bool isFocused() const { return m_focus; }
    /// Only the widget's own flag: widgets take touches from a touch group.
    void setTouchEnabled(bool enabled) override;
    bool isTouchEnabled() override;

    // ---- Size and position ----
    /// The size asked for; also a percent of the parent while running.
    virtual void setSize(const kite::KTSize& size);
    /// Fractions of the parent's size (x of the width, y of the height).
    virtual void setSizePercent(const kite::KTPoint& percent);
    void setSizeType(SizeType type) { m_sizeType = type; }
    SizeType getSizeType() const { return m_sizeType; }
    /// The effective size: hit tests and layouts use it.
    const kite::KTSize& getSize() const { return m_size; }
    const kite::KTSize& getCustomSize() const { return m_customSize; }
    const kite::KTPoint& getSizePercent() const { return m_sizePercent; }
    /// The size children are laid out in.
    virtual const kite::KTSize& getLayoutSize() { return m_size; }
    /// On: the size follows the renderer's content instead of the custom size.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return m_ignoreSize; }
    /// The effective size (leaf widgets: their renderer's size).
    const kite::KTSize& getContentSize() const override;

    using kite::KTNode::setPosition;
    /// Also keeps the position percent of a widget parent's size.
    void setPosition(const kite::KTPoint& position) override;
    void setPositionPercent(const kite::KTPoint& percent);
    const kite::KTPoint& getPositionPercent() const { return m_positionPercent; }
    void setPositionType(PositionType type) { m_positionType = type; }
    PositionType getPositionType() const { return m_positionType; }
    /// Against the widget parent's layout size (or the parent node's content
    /// size); nothing without a parent.
    void updateSizeAndPosition();
    void updateSizeAndPosition(const kite::KTSize& parentSize);
    // Edges in the parent's space.
    float getLeftInParent();
    float getBottomInParent();
    float getRightInParent();
    float getTopInParent();
    /// The node's origin in world space.
    kite::KTPoint getWorldPosition();

    // ---- Children and plain nodes ----
    using kite::KTNode::addChild;
    /// A node child that also joins the widget-children list; null refused.
    void addChild(kite::KTNode* child, int zOrder, int tag) override;
    /// The first widget child with the tag, or null.
    kite::KTNode* getChildByTag(int tag) override;
    /// The widget-children list.
    kite::KTArray* getChildren() override;
    unsigned int getChildrenCount() const override;
    /// The first widget child of that exact name, or null (null refused).
    virtual Widget* getChildByName(const char* name);
    using kite::KTNode::removeChild;
    void removeChild(kite::KTNode* child, bool cleanup) override;
    using kite::KTNode::removeChildByTag;
    void removeChildByTag(int tag, bool cleanup) override;
    void removeAllChildren() override;
    /// Every widget child; renderers and plain nodes stay.
    void removeAllChildrenWithCleanup(bool cleanup) override;
    /// Also sorts the widget-children list when the node's order changed.
    void sortAllChildren() override;
    /// The parent when it is a widget, else null.
    Widget* getWidgetParent();

    virtual void addNode(kite::KTNode* node);
    virtual void addNode(kite::KTNode* node, int zOrder);
    /// A plain node child kept in the node list; null refused.
    virtual void addNode(kite::KTNode* node, int zOrder, int tag);
    virtual kite::KTNode* getNodeByTag(int tag);
    virtual kite::KTArray* getNodes();
    virtual void removeNode(kite::KTNode* node);
    virtual void removeNodeByTag(int tag);
    virtual void removeAllNodes();

    // ---- Touch ----
    /// Replaces the listener; the target is not retained.
    void addTouchEventListener(kite::KTObject* target, SEL_TouchEvent selector);
    /// Inside the size rectangle around the anchor, edges included.
    virtual bool hitTest(const kite::KTPoint& point);
    /// Whether every clipping layout above contains the point.
    bool clippingParentAreaContainPoint(const kite::KTPoint& point);
    /// A child's touch state (0 began, 1 moved, 2 ended); passed up here,
    /// scrolling containers take drags from it.
    virtual void checkChildInfo(int handleState, Widget* sender, const kite::KTPoint& touchPoint);
    virtual bool onTouchBegan(kite::KTTouch* touch, kite::KTEvent* event);
    virtual void onTouchMoved(kite::KTTouch* touch, kite::KTEvent* event);
    virtual void onTouchEnded(kite::KTTouch* touch, kite::KTEvent* event);
    virtual void onTouchCancelled(kite::KTTouch* touch, kite::KTEvent* event);
    /// Whether the last onTouchBegan landed on this widget.
    bool isHit() const { return m_hit; }
    const kite::KTPoint& getTouchStartPos() const { return m_touchStartPos; }
    const kite::KTPoint& getTouchMovePos() const { return m_touchMovePos; }
    const kite::KTPoint& getTouchEndPos() const { return m_touchEndPos; }
    /// Nothing here; the text field closes its keyboard.
    void didNotSelectSelf() {}

    // ---- Other ----
    /// Null is refused with a log line.
    void setName(const char* name);
    const char* getName() const { return m_name.c_str(); }
    WidgetType getWidgetType() const { return m_widgetType; }
    void setActionTag(int tag) { m_actionTag = tag; }
    int getActionTag() const { return m_actionTag; }
    /// Retained under its type, replacing one of the same type; null ignored.
    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter(LayoutParameterType type);

    void setColor(const kite::ktColor3B& color) override;
    const kite::ktColor3B& getColor() override { return m_color; }
    void setOpacity(GLubyte opacity) override;
    GLubyte getOpacity() override { return m_opacity; }
    virtual void setFlipX(bool flipX);
    virtual bool isFlipX() { return m_flippedX; }
    virtual void setFlipY(bool flipY);
    virtual bool isFlipY() { return m_flippedY; }

    /// The node that shows the widget (the widget itself here).
    virtual kite::KTNode* getVirtualRenderer();
    virtual std::string getDescription() const;
    kite::KTDictionary* getScriptObjectDict() const { return m_scriptObjectDict; }
    /// Retains the new dictionary and releases the old one.
    void setScriptObjectDict(kite::KTDictionary* dict);

    /// A new tree equal to this one (listener, script objects, plain nodes
    /// and touch state are not copied).
    Widget* clone();

    /// Updates size and position against the parent, then enters.
    void onEnter() override;
    void onExit() override;
    /// Nothing is drawn while disabled.
    void visit() override;

protected:
    /// Everything init does before the look: the node's init and the lists.
    bool initWidgetLists();

    /// Passes the size down to the widget children; subclasses fit renderers.
    virtual void onSizeChanged();
    virtual void initRenderer() {}
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    virtual void updateTextureColor() {}
    virtual void updateTextureOpacity() {}
    virtual void updateTextureRGBA() {}
    virtual void updateFlippedX() {}
    virtual void updateFlippedY() {}
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* /*model*/) {}
    virtual void copyClonedWidgetChildren(Widget* model);
    void copyProperties(Widget* model);

    /// The touch listener's events.
    void pushDownEvent();
    void moveEvent();
    void releaseUpEvent();
    void cancelUpEvent();

    void applyColorToRenderer(kite::KTNode* renderer);
    void applyOpacityToRenderer(kite::KTNode* renderer);
    void applyColorAndOpacityToRenderer(kite::KTNode* renderer);
    /// setAnchorPoint with the current anchor, so renderers pick it up.
    void reapplyAnchorPoint();

    // The image rules every leaf widget follows.
    /// An empty image renderer: a nine-slice sprite or a sprite.
    static kite::KTNode* createImageRenderer(bool scale9);
    /// Re-initialises the renderer in place from a file or frame name; false
    /// (and nothing done) for a type other than the two known ones.
    static bool loadImageRenderer(kite::KTNode* renderer, const char* name, TextureSourceType type);
    /// Fits an image renderer to the widget size. Under ignore-size a sprite
    /// gets scale 1 (and, when it is the main renderer, the widget size
    /// becomes textureSize); otherwise a nine-slice sprite gets the size as
    /// preferred size and a sprite the scale that stretches textureSize over
    /// it. `scale` receives what was set (1 for the unscaled cases); false
    /// when textureSize is empty (scale 1 set, `scale` untouched).
    bool fitImageRenderer(kite::KTNode* renderer, const kite::KTSize& textureSize, bool mainRenderer,
                          kite::KTPoint* scale = nullptr);
    /// Whether a load of this name should run (null or empty names are ignored).
    static bool isLoadableName(const char* name) { return name != nullptr && name[0] != '\0'; }
    /// Replaces a renderer child with a new image renderer of the other
    /// kind, at the same z-order and tag -1; returns the new one.
    kite::KTNode* replaceImageRenderer(kite::KTNode* old, bool scale9, int zOrder);
    /// Flips an image renderer on one axis: a nine-slice sprite by the
    /// scale -1 or 1 (replacing its fit scale there), a sprite by its flag.
    static void flipImageRenderer(kite::KTNode* renderer, bool scale9, bool xAxis, bool flipped);
    /// The ignore-size rule of widgets with a nine-slice mode: turning it on
    /// is refused while the mode is on; any other choice is made and kept
    /// in prevIgnoreSize.
    void ignoreContentAdaptWithSizeUnlessScale9(bool ignore, bool scale9, bool& prevIgnoreSize);
    /// On switching the nine-slice mode: on forces ignore-size off and keeps
    /// the earlier choice in prevIgnoreSize; off restores that choice.
    void applyIgnoreSizeForScale9(bool scale9, bool& prevIgnoreSize);

    bool m_enabled = true;
    bool m_bright = true;
    bool m_touchEnabled = false;
    bool m_focus = false;
    int m_brightStyle = BRIGHT_NONE;
    kite::KTPoint m_touchStartPos;
    kite::KTPoint m_touchMovePos;
    kite::KTPoint m_touchEndPos;
    /// Not retained.
    kite::KTObject* m_touchEventListener = nullptr;
    SEL_TouchEvent m_touchEventSelector = nullptr;
    std::string m_name = "default";
    WidgetType m_widgetType = WidgetTypeWidget;
    int m_actionTag = 0;
    kite::KTSize m_size;
    kite::KTSize m_customSize;
    bool m_ignoreSize = false;
    SizeType m_sizeType = SIZE_ABSOLUTE;
    kite::KTPoint m_sizePercent;
    PositionType m_positionType = POSITION_ABSOLUTE;
    kite::KTPoint m_positionPercent;
    bool m_reorderWidgetChildDirty = true;
    bool m_hit = false;
    /// Retained; any node may be in it, only widgets are walked.
    kite::KTArray* m_widgetChildren = nullptr;
    /// Retained each, by type.
    std::map<int, LayoutParameter*> m_layoutParameters;
    /// Retained.
    kite::KTArray* m_nodes = nullptr;
    kite::ktColor3B m_color = {255, 255, 255};
    GLubyte m_opacity = 255;
    bool m_flippedX = false;
    bool m_flippedY = false;
    /// Retained.
    kite::KTDictionary* m_scriptObjectDict = nullptr;

private:
    /// The size the parent gives: the widget parent's size, else the parent
    /// node's content size.
    kite::KTSize parentReferenceSize();
    /// The effective size for the current ignore-size choice.
    kite::KTSize effectiveSize() const;
    void sendTouchEvent(TouchEventType type);
    /// True (with a log line) for a null touch, which the touch functions refuse.
    bool refuseNullTouch(const kite::KTTouch* touch, const char* operation) const;
    /// Calls f with each entry of the widget-children list that is a widget.
    template <typename F> void forEachWidgetChild(F f);
};

} // namespace kite::ui
