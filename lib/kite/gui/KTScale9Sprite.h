#pragma once
// One rectangular region of a texture drawn at any size without distorting
// its borders: the region is cut into a 3 x 3 grid by the cap insets (the
// centre rectangle, in the region's own points, from its top-left corner);
// the corners keep their size, the edges stretch along their side and the
// centre both ways. The nine slices are sprites of one batch node made with
// room for exactly 9, so the node costs one draw call. Colour and opacity
// cascade from the node into every slice. Main thread only.

#include "kite/core/nodes/KTNode.h"

namespace kite {
class KTSprite;
class KTSpriteBatchNode;
class KTSpriteFrame;
} // namespace kite

namespace kite::extension {

class KTScale9Sprite : public KTNode
{
public:
    // Factories: autoreleased, null when the initialiser fails (an image
    // file or frame that cannot be found).
    /// An empty node without slices.
    static KTScale9Sprite* create();
    static KTScale9Sprite* create(const char* file, const KTRect& rect, const KTRect& capInsets);
    static KTScale9Sprite* create(const char* file, const KTRect& rect);
    static KTScale9Sprite* create(const KTRect& capInsets, const char* file);
    static KTScale9Sprite* create(const char* file);
    static KTScale9Sprite* createWithSpriteFrame(KTSpriteFrame* spriteFrame, const KTRect& capInsets);
    static KTScale9Sprite* createWithSpriteFrame(KTSpriteFrame* spriteFrame);
    static KTScale9Sprite* createWithSpriteFrameName(const char* spriteFrameName, const KTRect& capInsets);
    /// Also logs "Could not allocate KTScale9Sprite()" on failure.
    static KTScale9Sprite* createWithSpriteFrameName(const char* spriteFrameName);

    KTScale9Sprite() = default;
    /// Releases the batch node and the nine slices.
    ~KTScale9Sprite() override;

    /// initWithBatchNode(null, zero, zero).
    bool init() override;
    /// Lays the slices out for the new size at once.
    void setContentSize(const KTSize& size) override;
    /// Lays the slices out first when they were marked.
    void visit() override;

    /// The region's size at the last rebuild.
    virtual KTSize getOriginalSize();
    virtual KTSize getPreferredSize();
    /// The content size, remembered as preferred.
    virtual void setPreferredSize(const KTSize& size);
    virtual KTRect getCapInsets();
    /// Rebuilds the slices with the new insets and keeps the content size;
    /// nothing without a batch node.
    virtual void setCapInsets(const KTRect& capInsets);
    // The four border widths, each set on its own (the others count as 0);
    // setting one recomputes the cap insets.
    virtual float getInsetLeft();
    virtual void setInsetLeft(float inset);
    virtual float getInsetTop();
    virtual void setInsetTop(float inset);
    virtual float getInsetRight();
    virtual void setInsetRight(float inset);
    virtual float getInsetBottom();
    virtual void setInsetBottom(float inset);

    /// Turns colour and opacity cascading on; rebuilds when the batch node is
    /// not null (anchor (0.5, 0.5)). True, also for a null batch node.
    virtual bool initWithBatchNode(KTSpriteBatchNode* batchNode, const KTRect& rect, bool rotated,
                                   const KTRect& capInsets);
    virtual bool initWithBatchNode(KTSpriteBatchNode* batchNode, const KTRect& rect, const KTRect& capInsets);
    /// False when the image file cannot be loaded. A zero rect is the whole image.
    virtual bool initWithFile(const char* file, const KTRect& rect, const KTRect& capInsets);
    virtual bool initWithFile(const char* file, const KTRect& rect);
    virtual bool initWithFile(const KTRect& capInsets, const char* file);
    virtual bool initWithFile(const char* file);
    /// False for a null frame.
    virtual bool initWithSpriteFrame(KTSpriteFrame* spriteFrame, const KTRect& capInsets);
    virtual bool initWithSpriteFrame(KTSpriteFrame* spriteFrame);
    /// False when the sprite-frame cache has no frame of that name.
    virtual bool initWithSpriteFrameName(const char* spriteFrameName, const KTRect& capInsets);
    virtual bool initWithSpriteFrameName(const char* spriteFrameName);
    /// Makes nine new slices of `rect` (texture points; zero: the whole
    /// texture) on the batch node; the content size becomes the rect's size.
    virtual bool updateWithBatchNode(KTSpriteBatchNode* batchNode, const KTRect& rect, bool rotated,
                                     const KTRect& capInsets);
    /// Rebuilds on the frame with zero insets; the content size becomes the frame's.
    virtual void setSpriteFrame(KTSpriteFrame* spriteFrame);
    /// Kept and applied to the batch node (now, or at the next rebuild).
    virtual void setBlendFunc(const ktBlendFunc& blendFunc);
    virtual ktBlendFunc getBlendFunc();

    /// A new autoreleased nine-slice sprite of the same region with other
    /// insets, on a batch node of its own (same texture); null without one.
    KTScale9Sprite* resizableSpriteWithCapInsets(const KTRect& capInsets);

    /// The batch node holding the slices, or null.
    KTSpriteBatchNode* getBatchNode() const { return m_pBatchNode; }

private:
    enum Slice { kCentre, kTop, kBottom, kLeft, kRight, kTopLeft, kTopRight, kBottomLeft, kBottomRight, kSliceCount };

    /// Places and scales the slices for the content size.
    void updatePositions();
    /// setCapInsets from the four inset fields.
    void updateCapInset();
    void releaseSlices();
    /// The slice sprite over `rect` of the region (unrotated region space).
    KTSprite* makeSlice(const KTRect& rect) const;

    KTSize m_originalSize;
    KTSize m_preferredSize;
    KTRect m_capInsets;
    float m_insetLeft = 0;
    float m_insetTop = 0;
    float m_insetRight = 0;
    float m_insetBottom = 0;
    bool m_spritesGenerated = false;
    /// The region in texture points.
    KTRect m_spriteRect;
    bool m_spriteFrameRotated = false;
    /// The centre rectangle actually used, from the region's top-left corner.
    KTRect m_capInsetsInternal;
    bool m_positionsAreDirty = false;
    /// Retained; also a child of this node.
    KTSpriteBatchNode* m_pBatchNode = nullptr;
    /// Retained each; children of the batch node.
    KTSprite* m_slices[kSliceCount] = {};
    /// Given by setBlendFunc; until then the batch node keeps its own.
    ktBlendFunc m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    bool m_blendFuncSet = false;
};

} // namespace kite::extension
