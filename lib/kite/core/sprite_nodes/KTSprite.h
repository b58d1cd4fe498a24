#pragma once
// A node that draws one textured rectangle: a sub-rectangle of a texture
// (possibly stored turned by 90 degrees in a sprite sheet, possibly trimmed)
// on a quad of four coloured vertices, with horizontal and vertical flipping,
// the node's colour and opacity and a blend function.
//
// A sprite either draws itself (one draw call per visit) or belongs to a
// KTSpriteBatchNode: then it never draws, and its setters only mark it dirty;
// the batch's draw makes it rewrite its quad (in batch space) into the
// batch's atlas. Geometry is in points. Main thread only.

#include "kite/core/gl/ktVertexTypes.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/ktPrefetch.h"
#include "kite/core/sprite_nodes/KTTextureProtocol.h"

namespace kite {

struct kmMat4;
class KTSpriteBatchNode;
class KTSpriteFrame;
class KTTexture2D;
class KTTextureAtlas;

/// The atlas index of a sprite that has no quad in an atlas.
constexpr unsigned int kKTSpriteIndexNotInitialized = 0xffffffff;

class KTSprite : public KTNode, public KTTextureProtocol
{
public:
    // Factories: autoreleased, or null when the initialiser fails.
    /// An empty sprite on the shared 2 x 2 white texture.
    static KTSprite* create();
    /// The whole image of a file, through the texture cache.
    static KTSprite* create(const char* pszFileName);
    /// rect (points) of the image of a file.
    static KTSprite* create(const char* pszFileName, const KTRect& rect);
    static KTSprite* createWithTexture(KTTexture2D* pTexture);
    static KTSprite* createWithTexture(KTTexture2D* pTexture, const KTRect& rect);
    /// Null for a null frame.
    static KTSprite* createWithSpriteFrame(KTSpriteFrame* pSpriteFrame);
    /// The frame of that name in the sprite-frame cache; null when it has none.
    static KTSprite* createWithSpriteFrameName(const char* pszSpriteFrameName);

    KTSprite() = default;
    /// Releases the texture.
    ~KTSprite() override;

    /// initWithTexture(null, KTRectZero).
    bool init() override;
    /// The whole texture.
    virtual bool initWithTexture(KTTexture2D* pTexture);
    virtual bool initWithTexture(KTTexture2D* pTexture, const KTRect& rect);
    /// The designated initialiser: rect in points, rotated when the image
    /// lies turned in the texture. A null texture is the shared white one.
    virtual bool initWithTexture(KTTexture2D* pTexture, const KTRect& rect, bool rotated);
    /// False for a null frame.
    virtual bool initWithSpriteFrame(KTSpriteFrame* pSpriteFrame);
    /// False, with a log line, when the cache has no frame of that name.
    virtual bool initWithSpriteFrameName(const char* pszSpriteFrameName);
    /// False when the texture cache loads no texture for the file.
    virtual bool initWithFile(const char* pszFilename);
    virtual bool initWithFile(const char* pszFilename, const KTRect& rect);

    // Texture and blending.
    /// Ignored while in a batch (the batch's texture is used); null stands
    /// for the shared white texture. A new texture updates the blend function.
    void setTexture(KTTexture2D* texture) override;
    KTTexture2D* getTexture() override { return m_pTexture; }
    void setBlendFunc(ktBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    ktBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    /// Premultiplied texture: (ONE, ONE_MINUS_SRC_ALPHA) and colours
    /// premultiplied by opacity; otherwise (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
    virtual void updateBlendFunc();

    // Batch membership.
    virtual KTSpriteBatchNode* getBatchNode() { return m_pBatchNode; }
    /// Not retained. Null makes the sprite standalone again (its quad back in
    /// its own space).
    virtual void setBatchNode(KTSpriteBatchNode* pSpriteBatchNode);
    /// Index of the sprite's quad in the batch's atlas, or kKTSpriteIndexNotInitialized.
    unsigned int getAtlasIndex() const { return m_uAtlasIndex; }
    void setAtlasIndex(unsigned int uAtlasIndex) { m_uAtlasIndex = uAtlasIndex; }
    /// The quad must be recomputed and written to the atlas.
    virtual bool isDirty() { return m_bDirty; }
    virtual void setDirty(bool bDirty) { m_bDirty = bDirty; }
    /// Marks the sprite, and with true its descendant sprites, dirty.
    virtual void setDirtyRecursively(bool bValue);
    /// Marks this sprite and its ancestors up to the batch for re-sorting.
    virtual void setReorderChildDirtyRecursively();
    /// The quad: in the sprite's space when standalone, in the batch's space
    /// (as last written) in a batch.
    const ktV3F_C4B_T2F_Quad& getQuad() const { return m_tQuad; }
    /// Asks the cache for what a batch's update of the sprite reads and
    /// writes: the line of the virtual table pointer and the lines from the
    /// node's fields of the frame (see KTNode) to the end of the quad, not
    /// the rest of the sprite.
    void prefetchBatchState() const
    {
        __builtin_prefetch(this, 0);
        prefetchRange(&m_pParent, &m_tQuad + 1, true);
    }

    // Geometry.
    /// setTextureRect(rect, false, rect.size).
    virtual void setTextureRect(const KTRect& rect);
    /// rect of the texture in points; untrimmedSize becomes the content size
    /// and the rect is placed in it by the trim offset.
    virtual void setTextureRect(const KTRect& rect, bool rotated, const KTSize& untrimmedSize);
    /// Only the vertex rectangle.
    virtual void setVertexRect(const KTRect& rect);
    /// Texture coordinates of the quad for rect (points) of the texture.
    virtual void setTextureCoords(KTRect rect);
    const KTRect& getTextureRect() const { return m_tRect; }
    bool isTextureRectRotated() const { return m_bRectRotated; }
    /// Lower-left corner of the drawn rectangle inside the content box.
    const KTPoint& getOffsetPosition() const { return m_tOffsetPosition; }
    void setFlipX(bool bFlipX);
    bool isFlipX() const { return m_bFlipX; }
    void setFlipY(bool bFlipY);
    bool isFlipY() const { return m_bFlipY; }

    // Frames.
    /// Shows the frame: its texture, rect, rotation, offset and original size.
    virtual void setDisplayFrame(KTSpriteFrame* pNewFrame);
    /// Same rect, same GL texture and same offset.
    virtual bool isFrameDisplayed(KTSpriteFrame* pFrame);
    /// A new autoreleased frame describing what the sprite shows.
    virtual KTSpriteFrame* displayFrame();
    /// Shows frame frameIndex of the cached animation of that name; an
    /// unknown name or an index not below the frame count changes nothing.
    virtual void setDisplayFrameWithAnimationName(const char* animationName, int frameIndex);

    // Node operations. In a batch, transform setters also mark the sprite
    // and its descendants dirty.
    /// Through the parent's reorderChild, so that a batch re-sorts its atlas.
    void setZOrder(int nZOrder) override;
    void setVertexZ(float fVertexZ) override;
    void setScaleX(float fScaleX) override;
    void setScaleY(float fScaleY) override;
    void setScale(float fScale) override;
    void setScale(float fScaleX, float fScaleY) override;
    using KTNode::setPosition;
    void setPosition(const KTPoint& pos) override;
    void setSkewX(float sx) override;
    void setSkewY(float sy) override;
    void setAnchorPoint(const KTPoint& anchor) override;
    void setVisible(bool bVisible) override;
    void setRotation(float fRotation) override;
    void setRotationX(float fRotationX) override;
    void setRotationY(float fRotationY) override;
    void ignoreAnchorPointForPosition(bool value) override;

    using KTNode::addChild;
    /// In a batch the child must be a KTSprite (others are refused with a
    /// log line) and joins the batch's atlas.
    void addChild(KTNode* pChild, int zOrder, int tag) override;
    using KTNode::removeChild;
    void removeChild(KTNode* pChild, bool bCleanup) override;
    void removeAllChildrenWithCleanup(bool bCleanup) override;
    void reorderChild(KTNode* pChild, int zOrder) override;
    void sortAllChildren() override;

    /// Standalone only: one triangle strip of the quad.
    void draw() override;
    /// In a batch: rewrites the quad (when dirty) into the atlas in batch space.
    void updateTransform() override;

    // Colour; the quad's vertex colours follow.
    void setColor(const ktColor3B& color3) override;
    void setOpacity(GLubyte opacity) override;
    /// The sprite's own flag (not passed to children).
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() override { return m_bSpriteOpacityModifyRGB; }
    void updateDisplayedColor(const ktColor3B& parentColor) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;

protected:
    /// The standalone draw up to the draw call: GL state, program with its
    /// built-in uniforms, blending, texture and the quad's attribute
    /// pointers. False (nothing done) without a program.
    bool prepareQuadDraw();
    /// The quad's triangle strip, counted as one draw.
    void drawQuad();
    /// Vertex colours from the displayed colour and opacity.
    void updateColor();
    /// Positions of the standalone quad from the offset position and the rect.
    void layOutQuad();
    /// In a batch, marks the sprite (and its descendants) dirty unless it
    /// already is.
    void markDirtyInBatch();
    /// Copies the quad into the atlas at the sprite's atlas index.
    void writeQuadToAtlas();
    /// The dirty sprite's quad recomputed in batch space (collapsed when it
    /// or an ancestor is hidden) and written to the atlas; clean after.
    void updateQuadInBatch();
    /// The quad's corners: the drawn rectangle mapped by t, at the vertex z;
    /// the whole quad is written to copy as well unless it is null, its
    /// corners moved on by copyModelview when that is given.
    void mapQuadVertices(const KTAffineTransform& t, ktV3F_C4B_T2F_Quad* copy = nullptr,
                         const kmMat4* copyModelview = nullptr);

    // What a batch's frame reads or writes for a moved sprite, first, right
    // after the node's own fields of the frame (see KTNode).
    /// Not retained.
    KTSpriteBatchNode* m_pBatchNode = nullptr;
    bool m_bDirty = false;
    bool m_bRecursiveDirty = false;
    /// Has had children since the last removal of all.
    bool m_bHasChildren = false;
    /// The sprite or an ancestor inside the batch is invisible.
    bool m_bShouldBeHidden = false;
    unsigned int m_uAtlasIndex = kKTSpriteIndexNotInitialized;
    /// The batch node's atlas while in a batch; not retained.
    KTTextureAtlas* m_pTextureAtlas = nullptr;
    KTPoint m_tOffsetPosition;
    /// The vertex rectangle (points).
    KTRect m_tRect;
    /// Sprite space to batch space.
    KTAffineTransform m_tTransformToBatch = KTAffineTransformIdentity;
    ktV3F_C4B_T2F_Quad m_tQuad = {};

    ktBlendFunc m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    /// Retained.
    KTTexture2D* m_pTexture = nullptr;
    bool m_bRectRotated = false;
    /// The frame's trim offset from the centre, before flipping.
    KTPoint m_tUnflippedOffset;
    bool m_bSpriteOpacityModifyRGB = true;
    bool m_bFlipX = false;
    bool m_bFlipY = false;
};

} // namespace kite
