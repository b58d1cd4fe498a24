/*
 * Keeps one textured quad ready in m_tQuad, so that drawing only has to hand it over. The
 * initialisers lead to the initWithTexture that takes a rotated flag, which installs the program,
 * then the texture, then the rect; setTextureRect derives texture coordinates, trim offset and
 * corners from them. The batch pointer decides the rest. Without a batch, draw offers the quad to
 * the shared batcher and falls back to a GL call of its own. With one, position changes wait
 * behind dirty flags until updateTransform maps the quad into batch space, parents before
 * children, while colour changes reach the atlas at once if the sprite has an atlas index.
 */
#include "kite/core/sprite_nodes/KTSprite.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTImage.h"
#include "kite/core/gl/KTQuadBatcher.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureAtlas.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTAnimation.h"
#include "kite/core/sprite_nodes/KTAnimationCache.h"
#include "kite/core/sprite_nodes/KTAnimationFrame.h"
#include "kite/core/sprite_nodes/KTContentScale.h"
#include "kite/core/sprite_nodes/KTSpriteBatchNode.h"
#include "kite/core/sprite_nodes/KTSpriteChildren.h"
#include "kite/core/sprite_nodes/KTSpriteFrame.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"

#include <cstddef>
#include <utility>

namespace kite {

namespace {
/// Texture-cache key of the texture that stands in for "no texture".
constexpr const char* kWhiteTextureKey = "kt_2x2_white_image";
constexpr ktColor4B kOpaqueWhite = {255, 255, 255, 255};

/// The shared 2 x 2 white texture, made on first use; null when it cannot be made.
KTTexture2D* whiteTexture()
{
    KTTextureCache* cache = KTTextureCache::sharedTextureCache();
    // A cached texture is reused, so the image below is built only while the cache holds nothing
    // under this key.
    if (KTTexture2D* texture = cache->textureForKey(kWhiteTextureKey))
        return texture;
    // Four bytes for each of the 2 x 2 pixels, hence 16; changing the size passed below means
    // changing this array too.
    static const unsigned char kWhitePixels[16] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                                   0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    KTImage* image = new KTImage();
    KTTexture2D* texture = nullptr;
    // If the image cannot be initialised, texture stays null and that is what the caller gets.
    if (image->initWithImageData(kWhitePixels, sizeof kWhitePixels, KTImage::kFmtRawData, 2, 2, 8))
        texture = cache->addUIImage(image, kWhiteTextureKey);
    // Drops the reference that new gave, whether or not a texture was made.
    image->release();
    return texture;
}

/// A new sprite initialised by init, autoreleased; null (released) when init fails.
template <typename Init> KTSprite* makeSprite(Init init)
{
    // The object is always a plain KTSprite, so the virtual initialisers called by the factories
    // run this class's versions; a subclass needs factories of its own.
    KTSprite* pSprite = new KTSprite();
    return ktAutoreleasedIf(pSprite, init(pSprite));
}
} // namespace

// ---- Creation ------------------------------------------------------------------

KTSprite* KTSprite::create()
{
    return makeSprite([](KTSprite* p) { return p->init(); });
}

KTSprite* KTSprite::create(const char* pszFileName)
{
    return makeSprite([&](KTSprite* p) { return p->initWithFile(pszFileName); });
}

KTSprite* KTSprite::create(const char* pszFileName, const KTRect& rect)
{
    return makeSprite([&](KTSprite* p) { return p->initWithFile(pszFileName, rect); });
}

KTSprite* KTSprite::createWithTexture(KTTexture2D* pTexture)
{
    return makeSprite([&](KTSprite* p) { return p->initWithTexture(pTexture); });
}

KTSprite* KTSprite::createWithTexture(KTTexture2D* pTexture, const KTRect& rect)
{
    return makeSprite([&](KTSprite* p) { return p->initWithTexture(pTexture, rect); });
}

KTSprite* KTSprite::createWithSpriteFrame(KTSpriteFrame* pSpriteFrame)
{
    return makeSprite([&](KTSprite* p) { return p->initWithSpriteFrame(pSpriteFrame); });
}

KTSprite* KTSprite::createWithSpriteFrameName(const char* pszSpriteFrameName)
{
    return makeSprite([&](KTSprite* p) { return p->initWithSpriteFrameName(pszSpriteFrameName); });
}

KTSprite::~KTSprite()
{
    // Only the texture is released, because the batch node and its atlas are held without a
    // retain.
    if (m_pTexture != nullptr)
        m_pTexture->release();
}

bool KTSprite::init()
{
    return initWithTexture(nullptr, KTRectZero);
}

bool KTSprite::initWithTexture(KTTexture2D* pTexture)
{
    const KTSize size = pTexture != nullptr ? pTexture->getContentSize() : KTSizeZero;
    return initWithTexture(pTexture, KTRect(0, 0, size.width, size.height));
}

bool KTSprite::initWithTexture(KTTexture2D* pTexture, const KTRect& rect)
{
    return initWithTexture(pTexture, rect, false);
}

bool KTSprite::initWithTexture(KTTexture2D* pTexture, const KTRect& rect, bool rotated)
{
    if (!KTNode::init())
        return false;
    // Cleared directly before anything else: with a batch still set, setTexture would return
    // without doing anything and setTextureRect would mark the sprite dirty instead of laying out
    // its corners.
    m_pBatchNode = nullptr;
    m_bRecursiveDirty = false;
    setDirty(false);
    m_bSpriteOpacityModifyRGB = true;
    m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    m_bFlipX = false;
    m_bFlipY = false;
    setAnchorPoint(KTPoint(0.5f, 0.5f));
    m_tOffsetPosition = KTPointZero;
    m_bHasChildren = false;
    m_tQuad = ktV3F_C4B_T2F_Quad{};
    // The quad was just zeroed, which would leave transparent black vertices. White is put in
    // before setTexture, since that call may recompute the colours through updateBlendFunc and its
    // result must not be overwritten.
    m_tQuad.bl.colors = m_tQuad.br.colors = m_tQuad.tl.colors = m_tQuad.tr.colors = kOpaqueWhite;
    setShaderProgram(KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionTextureColor"));
    // Must come before setTextureRect, which divides by the pixel size of the current texture.
    // When m_tRect is still zero this call first selects the whole texture; the next line then
    // puts the requested rect in place, even an empty one.
    setTexture(pTexture);
    setTextureRect(rect, rotated, rect.size);
    // Resets the atlas index and atlas pointer, clears the dirty flags and lays out the corners in
    // the sprite's own space.
    setBatchNode(nullptr);
    return true;
}

bool KTSprite::initWithSpriteFrame(KTSpriteFrame* pSpriteFrame)
{
    if (pSpriteFrame == nullptr)
        return false;
    const bool bResult = initWithTexture(pSpriteFrame->getTexture(), pSpriteFrame->getRect());
    // The initialiser above knows only texture and rect; this adds the frame's rotation, trim
    // offset and original size, and has to follow it because the initialiser sets an unrotated
    // rect with its own size as content size.
    setDisplayFrame(pSpriteFrame);
    return bResult;
}

bool KTSprite::initWithSpriteFrameName(const char* pszSpriteFrameName)
{
    KTSpriteFrame* pFrame = KTSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(pszSpriteFrameName);
    if (pFrame == nullptr) {
        KTLog("KTSprite: no sprite frame named %s", pszSpriteFrameName != nullptr ? pszSpriteFrameName : "(null)");
        return false;
    }
    return initWithSpriteFrame(pFrame);
}

bool KTSprite::initWithFile(const char* pszFilename)
{
    // A null name never reaches the cache; it simply counts as a texture that could not be loaded.
    KTTexture2D* pTexture = pszFilename != nullptr ? KTTextureCache::sharedTextureCache()->addImage(pszFilename) : nullptr;
    if (pTexture == nullptr)
        return false;
    const KTSize size = pTexture->getContentSize();
    return initWithTexture(pTexture, KTRect(0, 0, size.width, size.height));
}

bool KTSprite::initWithFile(const char* pszFilename, const KTRect& rect)
{
    KTTexture2D* pTexture = pszFilename != nullptr ? KTTextureCache::sharedTextureCache()->addImage(pszFilename) : nullptr;
    return pTexture != nullptr && initWithTexture(pTexture, rect);
}

// ---- Texture and blending ------------------------------------------------------

void KTSprite::setTexture(KTTexture2D* texture)
{
    if (m_pBatchNode != nullptr)
        return;
    if (texture == nullptr)
        texture = whiteTexture();
    // Setting the same texture again changes nothing, so a blend function chosen through
    // setBlendFunc survives it.
    if (texture == m_pTexture)
        return;
    ktAssignRetained(m_pTexture, texture);
    // A sprite that has no rect yet shows the whole new texture. One that has a rect keeps it, and
    // its texture coordinates are not recomputed here; a caller changing to a texture of another
    // size sets the rect afterwards, as setDisplayFrame does.
    if (m_pTexture != nullptr && m_tRect.equals(KTRectZero)) {
        const KTSize size = m_pTexture->getContentSize();
        setTextureRect(KTRect(0, 0, size.width, size.height));
    }
    // Replaces any blend function set by hand with the one that suits the new texture.
    updateBlendFunc();
}

void KTSprite::updateBlendFunc()
{
    // Blend function and colour premultiplication change together: a GL_ONE source factor expects
    // colours already multiplied by alpha, while GL_SRC_ALPHA does that multiplication during
    // blending. Changing only one would fade a translucent sprite twice or not at all. A missing
    // texture takes the second form.
    if (m_pTexture != nullptr && m_pTexture->hasPremultipliedAlpha()) {
        m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
        setOpacityModifyRGB(true);
    } else {
        m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
        setOpacityModifyRGB(false);
    }
}

// ---- Batch membership ----------------------------------------------------------

void KTSprite::setBatchNode(KTSpriteBatchNode* pSpriteBatchNode)
{
    m_pBatchNode = pSpriteBatchNode;
    if (m_pBatchNode != nullptr) {
        // Only the transform and the atlas are set up here. The atlas index is left alone, so it
        // has to be assigned separately before the quad has a place of its own in the atlas.
        m_tTransformToBatch = KTAffineTransformIdentity;
        m_pTextureAtlas = m_pBatchNode->getTextureAtlas();
        return;
    }
    m_uAtlasIndex = kKTSpriteIndexNotInitialized;
    m_pTextureAtlas = nullptr;
    m_bRecursiveDirty = false;
    setDirty(false);
    // In a batch the corners held batch-space positions; they are rebuilt from the offset and
    // rect, which the batch mapping never alters.
    layOutQuad();
}

void KTSprite::setDirtyRecursively(bool bValue)
{
    m_bRecursiveDirty = bValue;
    setDirty(bValue);
    if (m_bHasChildren)
        ktForEachSpriteChild(m_pChildren, [](KTSprite* child) { child->setDirtyRecursively(true); });
}

void KTSprite::setReorderChildDirtyRecursively()
{
    // A flag already set ends the call at once. Each call sets its own flag before walking up, so
    // an ancestor reached again by the nested calls returns immediately.
    if (m_bReorderChildDirty)
        return;
    m_bReorderChildDirty = true;
    // The walk ends below the batch node, whose own flag is not touched here, or at the first
    // ancestor that is not a sprite.
    for (KTNode* pNode = m_pParent; pNode != nullptr && pNode != m_pBatchNode; pNode = pNode->getParent()) {
        KTSprite* pAncestor = dynamic_cast<KTSprite*>(pNode);
        if (pAncestor == nullptr)
            break;
        pAncestor->setReorderChildDirtyRecursively();
    }
}

void KTSprite::markDirtyInBatch()
{
    // A sprite already marked together with its descendants is not walked again, so moving,
    // scaling and rotating it within one frame costs one pass over its subtree. The plain dirty
    // flag would not do for this test, because setTextureRect sets it without touching the
    // children.
    if (m_pBatchNode == nullptr || m_bRecursiveDirty)
        return;
    m_bRecursiveDirty = true;
    setDirty(true);
    // Descendants are mapped through this sprite's transform, so their quads in the atlas go stale
    // along with its own.
    if (m_bHasChildren)
        setDirtyRecursively(true);
}

void KTSprite::writeQuadToAtlas()
{
    if (m_pTextureAtlas != nullptr)
        m_pTextureAtlas->updateQuad(&m_tQuad, m_uAtlasIndex);
}

// ---- Geometry ------------------------------------------------------------------

void KTSprite::setTextureRect(const KTRect& rect)
{
    setTextureRect(rect, false, rect.size);
}

void KTSprite::setTextureRect(const KTRect& rect, bool rotated, const KTSize& untrimmedSize)
{
    m_bRectRotated = rotated;
    // Content size and vertex rect are stored first because the offset below is computed from
    // both.
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    KTPoint relativeOffset = m_tUnflippedOffset;
    if (m_bFlipX)
        relativeOffset.x = -relativeOffset.x;
    if (m_bFlipY)
        relativeOffset.y = -relativeOffset.y;
    // Centres the trimmed rect in the untrimmed box, then shifts it by the trim offset. With
    // content 100 x 80, rect 60 x 40 and offset (5, -10), the corner lies at (5 + 20, -10 + 20) =
    // (25, 10); flipped horizontally, x becomes -5 + 20 = 15.
    m_tOffsetPosition.x = relativeOffset.x + (m_tContentSize.width - m_tRect.size.width) / 2;
    m_tOffsetPosition.y = relativeOffset.y + (m_tContentSize.height - m_tRect.size.height) / 2;

    if (m_pBatchNode != nullptr)
        setDirty(true);
    else
        layOutQuad();
}

void KTSprite::layOutQuad()
{
    // The far corner uses the unrotated width and height even for an image lying turned in the
    // texture; the turn is handled by the texture coordinates alone.
    const float x1 = m_tOffsetPosition.x;
    const float y1 = m_tOffsetPosition.y;
    const float x2 = x1 + m_tRect.size.width;
    const float y2 = y1 + m_tRect.size.height;
    m_tQuad.bl.vertices = ktVertex3F{x1, y1, 0};
    m_tQuad.br.vertices = ktVertex3F{x2, y1, 0};
    m_tQuad.tl.vertices = ktVertex3F{x1, y2, 0};
    m_tQuad.tr.vertices = ktVertex3F{x2, y2, 0};
}

void KTSprite::setVertexRect(const KTRect& rect)
{
    m_tRect = rect;
}

void KTSprite::setTextureCoords(KTRect rect)
{
    // Converted to pixels because the divisions below use the texture's size in pixels.
    rect = ktRectPointsToPixels(rect);
    // In a batch the atlas texture is the one sampled, so its size counts and not that of the
    // sprite's own texture.
    KTTexture2D* pTexture = m_pBatchNode != nullptr
                                ? (m_pTextureAtlas != nullptr ? m_pTextureAtlas->getTexture() : nullptr)
                                : m_pTexture;
    // Without a texture there is no size to divide by, and the old coordinates stay.
    if (pTexture == nullptr)
        return;
    const float atlasWidth = float(pTexture->getPixelsWide());
    const float atlasHeight = float(pTexture->getPixelsHigh());
    const float x = rect.origin.x;
    const float y = rect.origin.y;

    if (m_bRectRotated) {
        // The image lies turned in the texture: its width runs along the texture's y axis.
        float left = x / atlasWidth;
        // Width and height trade places here. For a 256 x 128 texture and a pixel rect at (64, 32)
        // of size 32 x 16, right is (64 + 16) / 256 = 0.3125 and bottom is (32 + 32) / 128 = 0.5.
        float right = (x + rect.size.height) / atlasWidth;
        float top = y / atlasHeight;
        float bottom = (y + rect.size.width) / atlasHeight;
        // The sprite's horizontal axis runs along the texture's y axis, so a horizontal flip
        // exchanges top and bottom here, and a vertical one left and right.
        if (m_bFlipX)
            std::swap(top, bottom);
        if (m_bFlipY)
            std::swap(left, right);
        m_tQuad.bl.texCoords = ktTex2F{left, top};
        m_tQuad.br.texCoords = ktTex2F{left, bottom};
        m_tQuad.tl.texCoords = ktTex2F{right, top};
        m_tQuad.tr.texCoords = ktTex2F{right, bottom};
    } else {
        float left = x / atlasWidth;
        // The same 32 x 16 rect at (64, 32) in a 256 x 128 texture, not turned, spans 0.25 to
        // 0.375 both across and down.
        float right = (x + rect.size.width) / atlasWidth;
        float top = y / atlasHeight;
        float bottom = (y + rect.size.height) / atlasHeight;
        // Flipping exchanges texture coordinates and leaves the corners in their order; only the
        // trim offset, mirrored in setTextureRect, moves the rectangle.
        if (m_bFlipX)
            std::swap(left, right);
        if (m_bFlipY)
            std::swap(top, bottom);
        m_tQuad.bl.texCoords = ktTex2F{left, bottom};
        m_tQuad.br.texCoords = ktTex2F{right, bottom};
        m_tQuad.tl.texCoords = ktTex2F{left, top};
        m_tQuad.tr.texCoords = ktTex2F{right, top};
    }
}

void KTSprite::setFlipX(bool bFlipX)
{
    if (m_bFlipX == bFlipX)
        return;
    m_bFlipX = bFlipX;
    // The rect and sizes are unchanged, but running them through again recomputes the coordinates
    // and the mirrored trim offset for the new flag.
    setTextureRect(m_tRect, m_bRectRotated, m_tContentSize);
}

void KTSprite::setFlipY(bool bFlipY)
{
    if (m_bFlipY == bFlipY)
        return;
    m_bFlipY = bFlipY;
    setTextureRect(m_tRect, m_bRectRotated, m_tContentSize);
}

// ---- Frames ----------------------------------------------------------------------

void KTSprite::setDisplayFrame(KTSpriteFrame* pNewFrame)
{
    if (pNewFrame == nullptr) {
        KTLog("KTSprite::setDisplayFrame: a null frame was ignored");
        return;
    }
    // Stored before setTexture and setTextureRect, since the latter reads it to place the trimmed
    // rect.
    m_tUnflippedOffset = pNewFrame->getOffset();
    KTTexture2D* pNewTexture = pNewFrame->getTexture();
    if (pNewTexture != m_pTexture)
        setTexture(pNewTexture);
    m_bRectRotated = pNewFrame->isRotated();
    setTextureRect(pNewFrame->getRect(), m_bRectRotated, pNewFrame->getOriginalSize());
}

bool KTSprite::isFrameDisplayed(KTSpriteFrame* pFrame)
{
    if (pFrame == nullptr || m_pTexture == nullptr)
        return false;
    KTTexture2D* pFrameTexture = pFrame->getTexture();
    // Textures are compared by GL name, so two texture objects with the same name count as one.
    return pFrameTexture != nullptr && pFrame->getRect().equals(m_tRect) &&
           pFrameTexture->getName() == m_pTexture->getName() && pFrame->getOffset().equals(m_tUnflippedOffset);
}

KTSpriteFrame* KTSprite::displayFrame()
{
    const float factor = ktContentScaleFactor();
    // The sprite holds points and the frame is built from pixels, so each measure is scaled: at
    // factor 2 a content size of 50 x 40 is passed as 100 x 80. The offset goes in unflipped, so
    // showing the frame on a flipped sprite mirrors it just once.
    return KTSpriteFrame::createWithTexture(m_pTexture, ktRectPointsToPixels(m_tRect), m_bRectRotated,
                                            m_tUnflippedOffset * factor, m_tContentSize * factor);
}

void KTSprite::setDisplayFrameWithAnimationName(const char* animationName, int frameIndex)
{
    KTAnimation* pAnimation = KTAnimationCache::sharedAnimationCache()->animationByName(animationName);
    KTArray* pFrames = pAnimation == nullptr ? nullptr : pAnimation->getFrames();
    // The order of the tests matters: the null check protects the count call, and the negative
    // check comes before the cast to unsigned.
    if (pFrames == nullptr || frameIndex < 0 || static_cast<unsigned int>(frameIndex) >= pFrames->count()) {
        KTLog("KTSprite::setDisplayFrameWithAnimationName: no frame %d in animation %s", frameIndex,
              animationName == nullptr ? "(null)" : animationName);
        return;
    }
    // An entry that is not a KTAnimationFrame leaves the display as it was, without a log line.
    if (auto* pFrame = dynamic_cast<KTAnimationFrame*>(pFrames->objectAtIndex(frameIndex)))
        setDisplayFrame(pFrame->getSpriteFrame());
}

// ---- Transform setters -----------------------------------------------------------

void KTSprite::setZOrder(int nZOrder)
{
    // The batch's and the sprite's reorderChild ignore a child whose z-order
    // already equals the new one, so the z-order must not be stored first.
    if (m_pParent != nullptr)
        m_pParent->reorderChild(this, nZOrder);
    else
        _setZOrder(nZOrder);
}

// This and the transform setters below share one pattern: the node stores the value, then
// markDirtyInBatch schedules the quad. No position is computed here, and outside a batch the
// second step does nothing.
void KTSprite::setVertexZ(float fVertexZ)
{
    KTNode::setVertexZ(fVertexZ);
    markDirtyInBatch();
}

void KTSprite::setScaleX(float fScaleX)
{
    KTNode::setScaleX(fScaleX);
    markDirtyInBatch();
}

void KTSprite::setScaleY(float fScaleY)
{
    KTNode::setScaleY(fScaleY);
    markDirtyInBatch();
}

void KTSprite::setScale(float fScale)
{
    KTNode::setScale(fScale);
    markDirtyInBatch();
}

void KTSprite::setScale(float fScaleX, float fScaleY)
{
    KTNode::setScale(fScaleX, fScaleY);
    markDirtyInBatch();
}

void KTSprite::setPosition(const KTPoint& pos)
{
    KTNode::setPosition(pos);
    markDirtyInBatch();
}

void KTSprite::setSkewX(float sx)
{
    KTNode::setSkewX(sx);
    markDirtyInBatch();
}

void KTSprite::setSkewY(float sy)
{
    KTNode::setSkewY(sy);
    markDirtyInBatch();
}

void KTSprite::setAnchorPoint(const KTPoint& anchor)
{
    KTNode::setAnchorPoint(anchor);
    markDirtyInBatch();
}

// Marking the descendants matters here too, as hiding a sprite must also collapse the quads of its
// children, which have their own places in the atlas.
void KTSprite::setVisible(bool bVisible)
{
    KTNode::setVisible(bVisible);
    markDirtyInBatch();
}

void KTSprite::setRotation(float fRotation)
{
    KTNode::setRotation(fRotation);
    markDirtyInBatch();
}

void KTSprite::setRotationX(float fRotationX)
{
    KTNode::setRotationX(fRotationX);
    markDirtyInBatch();
}

void KTSprite::setRotationY(float fRotationY)
{
    KTNode::setRotationY(fRotationY);
    markDirtyInBatch();
}

void KTSprite::ignoreAnchorPointForPosition(bool value)
{
    // It moves the sprite as the other transform setters do, so a batched
    // quad must be rewritten too.
    KTNode::ignoreAnchorPointForPosition(value);
    markDirtyInBatch();
}

// ---- Children ----------------------------------------------------------------------

void KTSprite::addChild(KTNode* pChild, int zOrder, int tag)
{
    if (m_pBatchNode == nullptr) {
        KTNode* pPreviousParent = pChild != nullptr ? pChild->getParent() : nullptr;
        KTNode::addChild(pChild, zOrder, tag);
        // The flag is set only if the child had no parent before and has this one now, so a call
        // the node did not carry out leaves it unchanged.
        if (pChild != nullptr && pPreviousParent == nullptr && pChild->getParent() == this)
            m_bHasChildren = true;
        return;
    }
    // The cast also gives null for a null child, which is therefore refused in the same way.
    KTSprite* pChildSprite = dynamic_cast<KTSprite*>(pChild);
    if (pChildSprite == nullptr) {
        KTLog("KTSprite::addChild: a sprite in a batch takes only sprites as children");
        return;
    }
    KTNode* pPreviousParent = pChild->getParent();
    const bool bWasReorderDirty = m_bReorderChildDirty;
    KTNode::addChild(pChild, zOrder, tag);
    // Only a child that really joined this sprite goes on to the batch; otherwise the atlas could
    // gain a quad for a sprite that is not in this tree.
    if (pPreviousParent != nullptr || pChild->getParent() != this)
        return;
    m_pBatchNode->appendChild(pChildSprite);
    // The flag has to be lowered first, because setReorderChildDirtyRecursively returns at once
    // when it finds it set and would never reach the ancestors.
    if (!bWasReorderDirty) {
        // The node's addChild has set this sprite's flag; the ancestors up to
        // the batch must be marked as well.
        m_bReorderChildDirty = false;
        setReorderChildDirtyRecursively();
    }
    m_bHasChildren = true;
}

void KTSprite::removeChild(KTNode* pChild, bool bCleanup)
{
    // The child's quad leaves the atlas while the child is still in this sprite's list, and a node
    // that is not a child here is not taken out of the batch. m_bHasChildren stays set even after
    // the last child goes, which costs only an empty walk.
    if (m_pBatchNode != nullptr && m_pChildren != nullptr && m_pChildren->containsObject(pChild)) {
        if (KTSprite* pChildSprite = dynamic_cast<KTSprite*>(pChild))
            m_pBatchNode->removeSpriteFromAtlas(pChildSprite);
    }
    KTNode::removeChild(pChild, bCleanup);
}

void KTSprite::removeAllChildrenWithCleanup(bool bCleanup)
{
    if (m_pBatchNode != nullptr) {
        KTSpriteBatchNode* pBatch = m_pBatchNode;
        // Runs before the node empties the list, since the list is what names the quads to take
        // out.
        ktForEachSpriteChild(m_pChildren, [pBatch](KTSprite* child) { pBatch->removeSpriteFromAtlas(child); });
    }
    KTNode::removeAllChildrenWithCleanup(bCleanup);
    m_bHasChildren = false;
}

void KTSprite::reorderChild(KTNode* pChild, int zOrder)
{
    if (pChild != nullptr && pChild->getZOrder() == zOrder)
        return;
    // The batch's flag is set separately because the upward marking stops short of the batch node.
    // If this sprite's flag is already up, both steps are skipped.
    if (pChild != nullptr && m_pBatchNode != nullptr && !m_bReorderChildDirty) {
        setReorderChildDirtyRecursively();
        m_pBatchNode->setReorderChildDirty(true);
    }
    KTNode::reorderChild(pChild, zOrder);
}

void KTSprite::sortAllChildren()
{
    if (!m_bReorderChildDirty)
        return;
    if (m_pChildren != nullptr) {
        KTNode::sortAllChildren();
        // In a batch the order of the whole subtree matters for the atlas, so sorting continues
        // into the children; each one returns at once unless its own flag is set.
        if (m_pBatchNode != nullptr)
            ktForEachSpriteChild(m_pChildren, [](KTSprite* child) { child->sortAllChildren(); });
    }
    m_bReorderChildDirty = false;
}

// ---- Drawing ---------------------------------------------------------------------

void KTSprite::draw()
{
    const GLuint texture = m_pTexture != nullptr ? m_pTexture->getName() : 0;
    // The shared batcher gets the first chance at the quad. Only when it declines is the sprite
    // drawn by a GL call of its own.
    if (KTQuadBatcher::shared().append(&m_tQuad, 1, m_pShaderProgram, texture, m_tBlendFunc))
        return;
    if (!prepareQuadDraw())
        return;
    drawQuad();
}

bool KTSprite::prepareQuadDraw()
{
    if (m_pShaderProgram == nullptr)
        return false;
    ktGLEnable(m_nGLServerState);
    // The program must be current before its uniforms are set, as GL writes uniforms to the
    // program in use.
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ktGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    ktGLBindTexture2D(m_pTexture != nullptr ? m_pTexture->getName() : 0);
    ktGLEnableVertexAttribs(kKTVertexAttribFlag_PosColorTex);

    constexpr GLsizei kStride = sizeof(ktV3F_C4B_T2F);
    // The attribute pointers address the member quad itself, so no buffer object may be bound to
    // GL_ARRAY_BUFFER, and the quad must stay in place until the draw call has read it.
    const char* pFirst = reinterpret_cast<const char*>(&m_tQuad.tl);
    glVertexAttribPointer(kKTVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, kStride,
                          pFirst + offsetof(ktV3F_C4B_T2F, vertices));
    glVertexAttribPointer(kKTVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kStride,
                          pFirst + offsetof(ktV3F_C4B_T2F, texCoords));
    // GL_TRUE scales the colour bytes from 0..255 to 0..1 for the shader.
    glVertexAttribPointer(kKTVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          pFirst + offsetof(ktV3F_C4B_T2F, colors));
    return true;
}

void KTSprite::drawQuad()
{
    // Four consecutive vertices are read starting at tl. Laid out as tl, bl, tr, br they form the
    // triangles tl-bl-tr and bl-tr-br, which together cover the rectangle.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++g_uNumberOfDraws;
}

void KTSprite::mapQuadVertices(const KTAffineTransform& t, ktV3F_C4B_T2F_Quad* copy, const kmMat4* copyModelview)
{
    // Starts from the offset and rect, not from the corners in the quad: those may already be
    // mapped, and mapping them again would apply the transform twice.
    const float x1 = m_tOffsetPosition.x;
    const float y1 = m_tOffsetPosition.y;
    const float x2 = x1 + m_tRect.size.width;
    const float y2 = y1 + m_tRect.size.height;
    const float z = m_fVertexZ;
    // Component by component, from registers into both quads: whole
    // vertices copied through memory get read back wider than they were
    // written, which stalls on the store buffer once per sprite.
    auto corner = [&](ktV3F_C4B_T2F& own, ktV3F_C4B_T2F* other, float x, float y) {
        // With a uniform scale of 2 and a translation of (10, 0), for instance, the point (5, 3)
        // maps to (20, 6).
        const float mx = t.a * x + t.c * y + t.tx;
        const float my = t.b * x + t.d * y + t.ty;
        own.vertices.x = mx;
        own.vertices.y = my;
        own.vertices.z = z;
        if (other == nullptr)
            return;
        // The extra matrix affects the copy alone; the sprite's own quad keeps the positions given
        // by t.
        if (copyModelview != nullptr) {
            ktTransformVertex(*copyModelview, mx, my, z, other->vertices);
        } else {
            other->vertices.x = mx;
            other->vertices.y = my;
            other->vertices.z = z;
        }
        // Colours and texture coordinates go along, so the destination is a complete quad and
        // needs no separate write.
        other->colors = own.colors;
        other->texCoords = own.texCoords;
    };
    corner(m_tQuad.tl, copy != nullptr ? &copy->tl : nullptr, x1, y2);
    corner(m_tQuad.bl, copy != nullptr ? &copy->bl : nullptr, x1, y1);
    corner(m_tQuad.tr, copy != nullptr ? &copy->tr : nullptr, x2, y2);
    corner(m_tQuad.br, copy != nullptr ? &copy->br : nullptr, x2, y1);
}

void KTSprite::updateTransform()
{
    // The sprite's own quad comes before its children, because a dirty child reads this sprite's
    // m_tTransformToBatch and hidden flag.
    if (m_bDirty)
        updateQuadInBatch();
    // A batch walks every sprite each frame: a leaf stops here, without
    // reading its (empty) children.
    if (m_bHasChildren)
        KTNode::updateTransform();
    else
        m_nDrawOrder = ++s_globalDrawOrder;
}

void KTSprite::updateQuadInBatch()
{
    // A sprite placed directly in the batch has no parent sprite, and its own node transform
    // already leads to batch space.
    KTSprite* pParentSprite = m_pParent != m_pBatchNode ? dynamic_cast<KTSprite*>(m_pParent) : nullptr;
    if (!m_bVisible || (pParentSprite != nullptr && pParentSprite->m_bShouldBeHidden)) {
        // All corners fall on one point, so the quad covers no pixels yet keeps its place in the
        // atlas, and the indices of other sprites need not change.
        m_tQuad.bl.vertices = m_tQuad.br.vertices = m_tQuad.tl.vertices = m_tQuad.tr.vertices = ktVertex3F{0, 0, 0};
        m_bShouldBeHidden = true;
        writeQuadToAtlas();
    } else {
        m_bShouldBeHidden = false;
        // Mapped from the local copy and stored after: reading the member
        // right after storing it would wait on the store.
        const KTAffineTransform t =
            pParentSprite == nullptr
                ? nodeToParentTransform()
                : KTAffineTransformConcat(nodeToParentTransform(), pParentSprite->m_tTransformToBatch);
        mapQuadVertices(t, m_pTextureAtlas != nullptr ? m_pTextureAtlas->quadToUpdate(m_uAtlasIndex) : nullptr);
        // Kept for the children, which append it to their own transforms when they are updated
        // after this sprite.
        m_tTransformToBatch = t;
    }
    // Both flags are lowered together; a recursive flag left standing would make markDirtyInBatch
    // ignore the next move.
    m_bRecursiveDirty = false;
    setDirty(false);
}

// ---- Colour ----------------------------------------------------------------------

void KTSprite::updateColor()
{
    ktColor4B color = {m_tDisplayedColor.r, m_tDisplayedColor.g, m_tDisplayedColor.b, m_cDisplayedOpacity};
    if (m_bSpriteOpacityModifyRGB) {
        // Opacity 128 gives k of about 0.502, so a red of 200 becomes 100.4 and is cut to 100.
        // Alpha itself is left as it is.
        const float k = m_cDisplayedOpacity / 255.0f;
        color.r = GLubyte(color.r * k);
        color.g = GLubyte(color.g * k);
        color.b = GLubyte(color.b * k);
    }
    m_tQuad.bl.colors = m_tQuad.br.colors = m_tQuad.tl.colors = m_tQuad.tr.colors = color;
    if (m_pBatchNode == nullptr)
        return;
    // The quad still holds its last corners, so a colour change can be copied without mapping it
    // again. Without an index there is nowhere to write, and the dirty flag leaves the work to the
    // next updateTransform.
    if (m_uAtlasIndex != kKTSpriteIndexNotInitialized)
        writeQuadToAtlas();
    else
        setDirty(true);
}

void KTSprite::setColor(const ktColor3B& color3)
{
    KTNode::setColor(color3);
    updateColor();
}

void KTSprite::setOpacity(GLubyte opacity)
{
    // The node's setter goes first because updateColor works from the displayed values, not from
    // the argument.
    KTNode::setOpacity(opacity);
    updateColor();
}

void KTSprite::setOpacityModifyRGB(bool modify)
{
    // The early return also spares the vertex colours a rewrite when a new texture has the same
    // kind of alpha as the old one.
    if (m_bSpriteOpacityModifyRGB == modify)
        return;
    m_bSpriteOpacityModifyRGB = modify;
    updateColor();
}

void KTSprite::updateDisplayedColor(const ktColor3B& parentColor)
{
    // A colour passed down from the parent arrives here and not through setColor, so the vertex
    // colours have to be refreshed on this path as well.
    KTNode::updateDisplayedColor(parentColor);
    updateColor();
}

void KTSprite::updateDisplayedOpacity(GLubyte parentOpacity)
{
    KTNode::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

} // namespace kite
