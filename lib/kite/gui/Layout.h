#pragma once
// The container widget: an optional background (a solid or gradient colour
// layer, and an image that may be a nine-slice sprite), clipping of its
// subtree to its rectangle (stencil or scissor), and placement of its widget
// children: absolute, linear vertical, linear horizontal or relative to the
// parent and to siblings, by the children's layout parameters. Placement is
// lazy: changes mark the layout dirty and it runs while drawing. A layout's
// size is its custom size and its anchor the lower-left corner; its node
// space runs from (0, 0) to its size. Main thread only.

#include "kite/gui/Widget.h"

namespace kite {
class KTDrawNode;
class KTLayerColor;
class KTLayerGradient;
} // namespace kite

namespace kite::ui {

/// Background colour types (script constants).
enum LayoutBackGroundColorType {
    LAYOUT_COLOR_NONE = 0,
    LAYOUT_COLOR_SOLID = 1,
    LAYOUT_COLOR_GRADIENT = 2,
};

/// Layout types (script constants).
enum LayoutType {
    LAYOUT_ABSOLUTE = 0,
    LAYOUT_LINEAR_VERTICAL = 1,
    LAYOUT_LINEAR_HORIZONTAL = 2,
    LAYOUT_RELATIVE = 3,
};

/// Clipping types (script constants).
enum LayoutClippingType {
    LAYOUT_CLIPPING_STENCIL = 0,
    LAYOUT_CLIPPING_SCISSOR = 1,
};

class Layout : public Widget
{
public:
    /// A new autoreleased layout; null when init fails.
    static Layout* create();

    Layout();
    /// Releases the stencil shape.
    ~Layout() override;

    bool init() override;

    // ---- Background image ----
    /// Loads the image (file or frame name by type) centred on the layout;
    /// null or empty names are ignored.
    void setBackGroundImage(const char* fileName, TextureSourceType texType = UI_TEX_TYPE_LOCAL);
    /// Rebuilds the image renderer as a nine-slice sprite (or a sprite).
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return m_backGroundScale9Enabled; }
    void setBackGroundImageCapInsets(const kite::KTRect& capInsets);
    const kite::KTRect& getBackGroundImageCapInsets() const { return m_backGroundImageCapInsets; }
    void removeBackGroundImage();
    /// The image renderer's content size after loading.
    const kite::KTSize& getBackGroundImageTextureSize() const { return m_backGroundImageTextureSize; }
    void setBackGroundImageColor(const kite::ktColor3B& color);
    const kite::ktColor3B& getBackGroundImageColor() const { return m_backGroundImageColor; }
    void setBackGroundImageOpacity(GLubyte opacity);
    GLubyte getBackGroundImageOpacity() const { return m_backGroundImageOpacity; }

    // ---- Background colour ----
    /// Replaces the colour layer by one of the new type (none: no layer).
    void setBackGroundColorType(LayoutBackGroundColorType type);
    LayoutBackGroundColorType getBackGroundColorType() const { return m_colorType; }
    /// The solid colour.
    void setBackGroundColor(const kite::ktColor3B& color);
    /// The gradient's colours.
    void setBackGroundColor(const kite::ktColor3B& startColor, const kite::ktColor3B& endColor);
    const kite::ktColor3B& getBackGroundColor() const { return m_color3B; }
    const kite::ktColor3B& getBackGroundStartColor() const { return m_startColor; }
    const kite::ktColor3B& getBackGroundEndColor() const { return m_endColor; }
    void setBackGroundColorOpacity(GLubyte opacity);
    GLubyte getBackGroundColorOpacity() const { return m_colorOpacity; }
    void setBackGroundColorVector(const kite::KTPoint& vector);
    const kite::KTPoint& getBackGroundColorVector() const { return m_alongVector; }

    // ---- Clipping ----
    virtual void setClippingEnabled(bool enabled);
    virtual bool isClippingEnabled() { return m_clippingEnabled; }
    /// Off, then the type, then on again if it was on.
    void setClippingType(LayoutClippingType type);
    LayoutClippingType getClippingType() const { return m_clippingType; }
    /// The world-space scissor rectangle (points), cached until the size,
    /// the world transform or the scene changes.
    const kite::KTRect& getClippingRect();

    // ---- Placement ----
    /// Gives every widget child the parameter the type needs and marks dirty.
    virtual void setLayoutType(LayoutType type);
    virtual LayoutType getLayoutType() const { return m_layoutType; }
    void requestDoLayout() { m_doLayoutDirty = true; }
    /// Places the children when marked dirty.
    virtual void doLayout();

    // ---- Node and widget overrides ----
    using Widget::addChild;
    void addChild(kite::KTNode* child, int zOrder, int tag) override;
    using Widget::removeChild;
    void removeChild(kite::KTNode* child, bool cleanup) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    /// The widget's sort, then doLayout.
    void sortAllChildren() override;
    void onEnter() override;
    void onExit() override;
    void visit() override;
    /// (0, 0) to the size in node space, edges included.
    bool hitTest(const kite::KTPoint& point) override;
    std::string getDescription() const override;

protected:
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    void supplyTheLayoutParameterLackToChild(Widget* child);
    void doLinearVertical();
    void doLinearHorizontal();
    void doRelative();
    void stencilClippingVisit();
    void scissorClippingVisit();
    void setStencilClippingSize(const kite::KTSize& size);
    void addBackGroundImage();
    void loadBackGroundImage();
    void removeColorLayers();

    bool m_clippingEnabled = false;
    bool m_backGroundScale9Enabled = false;
    /// A sprite or a nine-slice sprite; a node child at z-order -1.
    kite::KTNode* m_backGroundImage = nullptr;
    std::string m_backGroundImageFileName;
    kite::KTRect m_backGroundImageCapInsets;
    LayoutBackGroundColorType m_colorType = LAYOUT_COLOR_NONE;
    TextureSourceType m_bgImageTexType = UI_TEX_TYPE_LOCAL;
    /// Node children at z-order -2 (one of them at most).
    kite::KTLayerColor* m_colorRender = nullptr;
    kite::KTLayerGradient* m_gradientRender = nullptr;
    kite::ktColor3B m_color3B = {255, 255, 255};
    kite::ktColor3B m_startColor = {255, 255, 255};
    kite::ktColor3B m_endColor = {255, 255, 255};
    kite::KTPoint m_alongVector = kite::KTPoint(0, -1);
    GLubyte m_colorOpacity = 255;
    kite::KTSize m_backGroundImageTextureSize;
    LayoutType m_layoutType = LAYOUT_ABSOLUTE;
    LayoutClippingType m_clippingType = LAYOUT_CLIPPING_STENCIL;
    /// Retained; only while stencil clipping is on.
    kite::KTDrawNode* m_clippingStencil = nullptr;
    /// This layout turns the scissor test on and off (no scissor ancestor does).
    bool m_handleScissor = false;
    kite::KTRect m_clippingRect;
    /// The nearest clipping ancestor layout (not retained), found with the rectangle.
    Layout* m_clippingParent = nullptr;
    bool m_doLayoutDirty = true;
    bool m_clippingRectDirty = true;
    /// The world transform the cached rectangle was computed with.
    kite::KTAffineTransform m_clippingRectTransform;
    kite::ktColor3B m_backGroundImageColor = {255, 255, 255};
    GLubyte m_backGroundImageOpacity = 255;
};

} // namespace kite::ui
