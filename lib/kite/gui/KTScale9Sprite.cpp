/*
 * Cuts a texture region into nine sprites on one batch node and stretches them to the node's
 * content size. The factories allocate a node and run an initialiser, and the initialisers all end
 * in initWithBatchNode, which hands a non-null batch node to updateWithBatchNode. That method
 * alone creates slices, so new insets or a new frame also go through it and replace the whole set.
 * It remembers the region and its rotation, which lets a later inset change rebuild from the
 * current batch node. updatePositions does the layout from the slices' own sizes, so it has an
 * effect only once they exist.
 */
#include "kite/gui/KTScale9Sprite.h"

#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/sprite_nodes/KTSpriteBatchNode.h"
#include "kite/core/sprite_nodes/KTSpriteFrame.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"

namespace kite::extension {

namespace {

/// Exactly the nine slices.
constexpr unsigned int kBatchCapacity = 9;

// The frame is dereferenced at once, so callers test it for null first. The new batch node shares
// the frame's texture.
KTSpriteBatchNode* batchOnFrame(KTSpriteFrame* frame)
{
    return KTSpriteBatchNode::createWithTexture(frame->getTexture(), kBatchCapacity);
}

/// A stretch factor; a zero-sized centre stretches to nothing instead of
/// dividing by zero.
float stretch(float sizable, float centre)
{
    return centre != 0 ? sizable / centre : 0;
}

// Shared body of the factories: the initialiser runs on a complete object, and its result decides
// whether the caller gets the autoreleased sprite or null.
template <typename Init> KTScale9Sprite* made(Init init)
{
    KTScale9Sprite* sprite = new KTScale9Sprite();
    return ktAutoreleasedIf(sprite, init(sprite));
}

} // namespace

// ---- Factories -------------------------------------------------------------

KTScale9Sprite* KTScale9Sprite::create()
{
    return made([](KTScale9Sprite* s) { return s->init(); });
}

KTScale9Sprite* KTScale9Sprite::create(const char* file, const KTRect& rect, const KTRect& capInsets)
{
    return made([&](KTScale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}

KTScale9Sprite* KTScale9Sprite::create(const char* file, const KTRect& rect)
{
    return made([&](KTScale9Sprite* s) { return s->initWithFile(file, rect); });
}

// Both arguments of the two-argument forms are a rectangle and a file name, so their order selects
// the meaning: rectangle first means cap insets, file first means the region.
KTScale9Sprite* KTScale9Sprite::create(const KTRect& capInsets, const char* file)
{
    return made([&](KTScale9Sprite* s) { return s->initWithFile(capInsets, file); });
}

KTScale9Sprite* KTScale9Sprite::create(const char* file)
{
    return made([&](KTScale9Sprite* s) { return s->initWithFile(file); });
}

KTScale9Sprite* KTScale9Sprite::createWithSpriteFrame(KTSpriteFrame* spriteFrame, const KTRect& capInsets)
{
    return made([&](KTScale9Sprite* s) { return s->initWithSpriteFrame(spriteFrame, capInsets); });
}

KTScale9Sprite* KTScale9Sprite::createWithSpriteFrame(KTSpriteFrame* spriteFrame)
{
    return made([&](KTScale9Sprite* s) { return s->initWithSpriteFrame(spriteFrame); });
}

KTScale9Sprite* KTScale9Sprite::createWithSpriteFrameName(const char* spriteFrameName, const KTRect& capInsets)
{
    return made([&](KTScale9Sprite* s) { return s->initWithSpriteFrameName(spriteFrameName, capInsets); });
}

KTScale9Sprite* KTScale9Sprite::createWithSpriteFrameName(const char* spriteFrameName)
{
    KTScale9Sprite* sprite = made([&](KTScale9Sprite* s) { return s->initWithSpriteFrameName(spriteFrameName); });
    // Null also covers a name the frame cache does not know, not just a failed allocation.
    if (sprite == nullptr)
        KTLog("Could not allocate KTScale9Sprite()");
    return sprite;
}

KTScale9Sprite::~KTScale9Sprite()
{
    // Gives up this object's own references only. The batch node is still a child here and holds
    // the slices as its children; those references go when the base class lets its children go.
    releaseSlices();
    if (m_pBatchNode != nullptr)
        m_pBatchNode->release();
}

// ---- Initialisers ----------------------------------------------------------

bool KTScale9Sprite::init()
{
    // With a null batch node no slices are built, yet the call succeeds, so an empty node can
    // receive its picture later through setSpriteFrame.
    return initWithBatchNode(nullptr, KTRectZero, KTRectZero);
}

bool KTScale9Sprite::initWithBatchNode(KTSpriteBatchNode* batchNode, const KTRect& rect, const KTRect& capInsets)
{
    return initWithBatchNode(batchNode, rect, false, capInsets);
}

bool KTScale9Sprite::initWithBatchNode(KTSpriteBatchNode* batchNode, const KTRect& rect, bool rotated,
                                       const KTRect& capInsets)
{
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    // updateWithBatchNode fails only for a null batch node, which is excluded here, so its result
    // needs no test. An empty node keeps the anchor it had.
    if (batchNode != nullptr) {
        updateWithBatchNode(batchNode, rect, rotated, capInsets);
        setAnchorPoint(KTPoint(0.5f, 0.5f));
    }
    updatePositions();
    m_positionsAreDirty = true;
    return true;
}

bool KTScale9Sprite::initWithFile(const char* file, const KTRect& rect, const KTRect& capInsets)
{
    // A null file name takes the same failure path as an image that cannot be loaded, and the log
    // prints a literal in its place because %s must not receive a null pointer.
    KTSpriteBatchNode* batch = file != nullptr ? KTSpriteBatchNode::create(file, kBatchCapacity) : nullptr;
    if (batch == nullptr) {
        KTLog("KTScale9Sprite: cannot load the image \"%s\"", file != nullptr ? file : "(null)");
        return false;
    }
    return initWithBatchNode(batch, rect, capInsets);
}

bool KTScale9Sprite::initWithFile(const char* file, const KTRect& rect)
{
    return initWithFile(file, rect, KTRectZero);
}

bool KTScale9Sprite::initWithFile(const KTRect& capInsets, const char* file)
{
    // The zero rectangle stands for the whole image and is replaced by the texture's size during
    // the rebuild.
    return initWithFile(file, KTRectZero, capInsets);
}

bool KTScale9Sprite::initWithFile(const char* file)
{
    return initWithFile(file, KTRectZero);
}

bool KTScale9Sprite::initWithSpriteFrame(KTSpriteFrame* spriteFrame, const KTRect& capInsets)
{
    // Has to come before batchOnFrame, which reads the frame's texture.
    if (spriteFrame == nullptr)
        return false;
    KTSpriteBatchNode* batch = batchOnFrame(spriteFrame);
    if (batch == nullptr)
        return false;
    return initWithBatchNode(batch, spriteFrame->getRect(), spriteFrame->isRotated(), capInsets);
}

bool KTScale9Sprite::initWithSpriteFrame(KTSpriteFrame* spriteFrame)
{
    return initWithSpriteFrame(spriteFrame, KTRectZero);
}

bool KTScale9Sprite::initWithSpriteFrameName(const char* spriteFrameName, const KTRect& capInsets)
{
    if (spriteFrameName == nullptr)
        return false;
    KTSpriteFrame* frame = KTSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteFrameName);
    return frame != nullptr && initWithSpriteFrame(frame, capInsets);
}

bool KTScale9Sprite::initWithSpriteFrameName(const char* spriteFrameName)
{
    return initWithSpriteFrameName(spriteFrameName, KTRectZero);
}

// ---- Rebuild ---------------------------------------------------------------

void KTScale9Sprite::releaseSlices()
{
    // Iterates by reference so that the array entries themselves become null. A repeated call then
    // releases nothing twice, and updatePositions can tell that there is nothing to lay out.
    for (KTSprite*& slice : m_slices) {
        if (slice != nullptr)
            slice->release();
        slice = nullptr;
    }
}

// Returns a sprite with the one reference from new, which the caller takes over, or null if the
// texture rectangle is refused. Example for a rotated 60 x 30 region at (100, 50): it covers 30 x
// 60 in the texture, and its top-left cell (0, 0, 20, 10) starts at x = 100 + 30 - 0 - 10 = 120, y
// = 50 + 0 = 50, the top-right corner of that area. Without rotation the same cell would simply
// start at (100, 50).
KTSprite* KTScale9Sprite::makeSlice(const KTRect& rect) const
{
    KTTexture2D* texture = m_pBatchNode->getTexture();
    const KTRect& region = m_spriteRect;
    KTSprite* slice = new KTSprite();
    bool ok;
    if (m_spriteFrameRotated) {
        // The region lies turned by 90 degrees in the texture: the slice's
        // texture rectangle is its bounding box there, its size unchanged.
        const KTRect turned(region.origin.x + region.size.height - rect.origin.y - rect.size.height,
                            region.origin.y + rect.origin.x, rect.size.width, rect.size.height);
        ok = slice->initWithTexture(texture, turned, true);
    } else {
        const KTRect moved(region.origin.x + rect.origin.x, region.origin.y + rect.origin.y, rect.size.width,
                           rect.size.height);
        ok = slice->initWithTexture(texture, moved);
    }
    if (!ok) {
        slice->release();
        return nullptr;
    }
    return slice;
}

// Tears down the old slices, takes over the batch node and builds the new grid. The batch node may
// be the one already in use, as setCapInsets passes it. Besides the slices, the content size and
// the preferred size are reset to the region's size, so a caller that wants to keep the content
// size must save it first.
bool KTScale9Sprite::updateWithBatchNode(KTSpriteBatchNode* batchNode, const KTRect& givenRect, bool rotated,
                                         const KTRect& capInsets)
{
    if (batchNode == nullptr)
        return false;
    // Held: removing the children below may drop the last other reference.
    KTObjectHold hold(batchNode);
    m_spriteFrameRotated = rotated;
    const GLubyte opacity = getOpacity();
    const ktColor3B color = getColor();

    // Removes every child of this node, so children added by other code go as well as the old
    // batch node.
    removeAllChildrenWithCleanup(true);
    releaseSlices();
    ktAssignRetained(m_pBatchNode, batchNode);
    // A reused batch node still has the previous slices as children; without this they would be
    // drawn along with the new ones.
    m_pBatchNode->removeAllChildrenWithCleanup(true);
    // A newly made batch node starts with its own blend function, so one chosen earlier through
    // setBlendFunc is applied again.
    if (m_blendFuncSet)
        m_pBatchNode->setBlendFunc(m_blendFunc);

    // Kept as given, so getCapInsets returns a zero rectangle when the default thirds are in use.
    m_capInsets = capInsets;
    // A copy, because the reference may be to m_spriteRect itself, which is assigned below.
    KTRect rect = givenRect;
    if (rect.equals(KTRectZero)) {
        KTTexture2D* texture = m_pBatchNode->getTexture();
        const KTSize size = texture != nullptr ? texture->getContentSize() : KTSizeZero;
        rect = KTRect(0, 0, size.width, size.height);
    }
    m_spriteRect = rect;
    m_originalSize = rect.size;
    m_preferredSize = m_originalSize;
    const float w = rect.size.width;
    const float h = rect.size.height;
    // Zero insets mean equal thirds: a 90 x 60 region gets the centre (30, 20, 30, 20).
    m_capInsetsInternal = capInsets.equals(KTRectZero) ? KTRect(w / 3, h / 3, w / 3, h / 3) : capInsets;

    // Columns and rows of the grid, rows counted from the region's top edge.
    const float leftW = m_capInsetsInternal.origin.x;
    const float centreW = m_capInsetsInternal.size.width;
    // The right column and the bottom row are what the centre leaves over, so the insets must lie
    // within the region or these turn negative. Example: a 100 x 60 region with insets (20, 10,
    // 50, 30) gives columns of 20, 50 and 30 and rows of 10, 30 and 20.
    const float rightW = w - (leftW + centreW);
    const float topH = m_capInsetsInternal.origin.y;
    const float centreH = m_capInsetsInternal.size.height;
    const float bottomH = h - (topH + centreH);
    const float x[3] = {0, leftW, leftW + centreW};
    const float y[3] = {0, topH, topH + centreH};
    const float cw[3] = {leftW, centreW, rightW};
    const float ch[3] = {topH, centreH, bottomH};
    // With the example above, column 2 and row 0 give the top-right corner (70, 0, 30, 10).
    auto cell = [&](int column, int row) { return KTRect(x[column], y[row], cw[column], ch[row]); };

    struct Placement {
        Slice slice;
        int column, row, z, tag;
    };
    // Added in this order, with these z-orders and tags.
    static constexpr Placement kPlacements[kSliceCount] = {
        {kCentre, 1, 1, 0, 0},     {kTop, 1, 0, 1, 1},      {kBottom, 1, 2, 1, 4},
        {kLeft, 0, 1, 1, 2},       {kRight, 2, 1, 1, 3},    {kTopLeft, 0, 0, 2, 6},
        {kTopRight, 2, 0, 2, 5},   {kBottomLeft, 0, 2, 2, 8}, {kBottomRight, 2, 2, 2, 7},
    };
    // The centre has the lowest z-order, then the edges, then the corners, so where slices meet
    // the corners are drawn last.
    for (const Placement& p : kPlacements) {
        KTSprite* slice = makeSlice(cell(p.column, p.row));
        // The array entry stays null, as releaseSlices left it. Layout copes with a missing edge
        // but is skipped altogether without a corner or the centre.
        if (slice == nullptr)
            continue;
        // The array takes the reference from new; addChild adds the batch node's own.
        m_slices[p.slice] = slice;
        m_pBatchNode->addChild(slice, p.z, p.tag);
    }

    // Comes after the slices are stored because the override lays them out immediately.
    setContentSize(rect.size);
    addChild(m_pBatchNode);
    // The batch node sits between this node and the slices, so it has to cascade too or colour and
    // opacity would stop at it.
    m_pBatchNode->setCascadeColorEnabled(true);
    m_pBatchNode->setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    if (m_spritesGenerated) {
        // Cascade the remembered look into the new slices.
        setOpacity(opacity);
        setColor(color);
    }
    m_spritesGenerated = true;
    return true;
}

// ---- Layout ----------------------------------------------------------------

void KTScale9Sprite::updatePositions()
{
    KTSprite* const* s = m_slices;
    // The corners and the centre supply the measurements below, so all five are required. This is
    // also the way out for a node that has no slices yet.
    if (s[kTopLeft] == nullptr || s[kTopRight] == nullptr || s[kBottomRight] == nullptr ||
        s[kBottomLeft] == nullptr || s[kCentre] == nullptr)
        return;
    const KTSize size = m_tContentSize;
    const KTSize centre = s[kCentre]->getContentSize();
    // Example with corner widths 20 and 30, top 10, bottom 20 and a 50 x 30 centre, at content
    // size 200 x 90: 150 x 60 is left for the centre, so scaleX is 3 and scaleY is 2.
    const float sizableWidth = size.width - s[kTopLeft]->getContentSize().width - s[kTopRight]->getContentSize().width;
    const float sizableHeight =
        size.height - s[kTopLeft]->getContentSize().height - s[kBottomRight]->getContentSize().height;
    const float scaleX = stretch(sizableWidth, centre.width);
    const float scaleY = stretch(sizableHeight, centre.height);
    s[kCentre]->setScaleX(scaleX);
    s[kCentre]->setScaleY(scaleY);
    // Derived from the scale and not from the sizable width, so a centre of zero width counts as 0
    // and the right column directly follows the left one.
    const float rescaledWidth = centre.width * scaleX;
    const float rescaledHeight = centre.height * scaleY;
    const float leftWidth = s[kBottomLeft]->getContentSize().width;
    const float bottomHeight = s[kBottomLeft]->getContentSize().height;

    for (Slice slice : {kBottomLeft, kBottomRight, kTopLeft, kTopRight, kLeft, kRight, kTop, kBottom, kCentre}) {
        // With the anchor at the bottom-left corner, a position is that corner's place and scaling
        // grows a slice only to the right and upwards.
        if (s[slice] != nullptr)
            s[slice]->setAnchorPoint(KTPointZero);
    }
    // Positions count upwards from the bottom edge, while the grid's rows were counted downwards
    // from the top. In the example right is 20 + 150 = 170 and top is 20 + 60 = 80, so the 30 x 10
    // top-right corner ends exactly at (200, 90).
    const float right = leftWidth + rescaledWidth;
    const float top = bottomHeight + rescaledHeight;
    s[kBottomLeft]->setPosition(KTPoint(0, 0));
    s[kBottomRight]->setPosition(KTPoint(right, 0));
    s[kTopLeft]->setPosition(KTPoint(0, top));
    s[kTopRight]->setPosition(KTPoint(right, top));
    // The side edges stretch in height only and the top and bottom edges in width only, which
    // keeps the border thickness constant.
    if (s[kLeft] != nullptr) {
        s[kLeft]->setPosition(KTPoint(0, bottomHeight));
        s[kLeft]->setScaleY(scaleY);
    }
    if (s[kRight] != nullptr) {
        s[kRight]->setPosition(KTPoint(right, bottomHeight));
        s[kRight]->setScaleY(scaleY);
    }
    if (s[kBottom] != nullptr) {
        s[kBottom]->setPosition(KTPoint(leftWidth, 0));
        s[kBottom]->setScaleX(scaleX);
    }
    if (s[kTop] != nullptr) {
        s[kTop]->setPosition(KTPoint(leftWidth, top));
        s[kTop]->setScaleX(scaleX);
    }
    s[kCentre]->setPosition(KTPoint(leftWidth, bottomHeight));
}

void KTScale9Sprite::setContentSize(const KTSize& size)
{
    // The base class must store the size first, since updatePositions reads it from
    // m_tContentSize.
    KTNode::setContentSize(size);
    updatePositions();
    m_positionsAreDirty = true;
}

void KTScale9Sprite::visit()
{
    if (m_positionsAreDirty) {
        // Done before the base class visits the children, so the slices are drawn in their new
        // places in the same frame.
        updatePositions();
        m_positionsAreDirty = false;
    }
    KTNode::visit();
}

// ---- Sizes and insets ------------------------------------------------------

KTSize KTScale9Sprite::getOriginalSize()
{
    return m_originalSize;
}

KTSize KTScale9Sprite::getPreferredSize()
{
    return m_preferredSize;
}

// setContentSize alone leaves the preferred size as it was, and a rebuild puts it back to the
// region's size.
void KTScale9Sprite::setPreferredSize(const KTSize& size)
{
    setContentSize(size);
    m_preferredSize = size;
}

KTRect KTScale9Sprite::getCapInsets()
{
    return m_capInsets;
}

void KTScale9Sprite::setCapInsets(const KTRect& capInsets)
{
    if (m_pBatchNode == nullptr)
        return;
    // Copied before the rebuild, which sets the content size to the region's size; the last call
    // restores it and lays the new slices out for it.
    const KTSize contentSize = m_tContentSize;
    updateWithBatchNode(m_pBatchNode, m_spriteRect, m_spriteFrameRotated, capInsets);
    setContentSize(contentSize);
}

float KTScale9Sprite::getInsetLeft()
{
    return m_insetLeft;
}

// Each inset setter stores its value and rebuilds all nine slices. Without a batch node the value
// is only stored, and it takes effect when a setter is called after one exists.
void KTScale9Sprite::setInsetLeft(float inset)
{
    m_insetLeft = inset;
    updateCapInset();
}

float KTScale9Sprite::getInsetTop()
{
    return m_insetTop;
}

void KTScale9Sprite::setInsetTop(float inset)
{
    m_insetTop = inset;
    updateCapInset();
}

float KTScale9Sprite::getInsetRight()
{
    return m_insetRight;
}

void KTScale9Sprite::setInsetRight(float inset)
{
    m_insetRight = inset;
    updateCapInset();
}

float KTScale9Sprite::getInsetBottom()
{
    return m_insetBottom;
}

void KTScale9Sprite::setInsetBottom(float inset)
{
    m_insetBottom = inset;
    updateCapInset();
}

// Turns four border widths into a centre rectangle. For an unrotated 100 x 60 region with left 20,
// top 10, right 30 and bottom 20 it is (20, 10, 50, 30).
void KTScale9Sprite::updateCapInset()
{
    const float w = m_spriteRect.size.width;
    const float h = m_spriteRect.size.height;
    KTRect insets;
    // Four zeros select the default thirds. Computed like the other cases, they would make the
    // centre cover the whole region and leave no borders.
    if (m_insetLeft == 0 && m_insetTop == 0 && m_insetRight == 0 && m_insetBottom == 0)
        insets = KTRectZero;
    else if (m_spriteFrameRotated)
        insets = KTRect(m_insetBottom, m_insetLeft, w - m_insetRight - m_insetLeft, h - m_insetTop - m_insetBottom);
    else
        insets = KTRect(m_insetLeft, m_insetTop, w - m_insetLeft - m_insetRight, h - m_insetTop - m_insetBottom);
    setCapInsets(insets);
}

// ---- Frame, blending, copies -----------------------------------------------

void KTScale9Sprite::setSpriteFrame(KTSpriteFrame* spriteFrame)
{
    if (spriteFrame == nullptr)
        return;
    KTSpriteBatchNode* batch = batchOnFrame(spriteFrame);
    // Up to this point nothing has changed, so a failure leaves the current picture in place.
    if (batch == nullptr)
        return;
    updateWithBatchNode(batch, spriteFrame->getRect(), spriteFrame->isRotated(), KTRectZero);
    // Cleared directly, because the setters would each start another rebuild. Left over values
    // would otherwise return with the next inset that is set.
    m_insetLeft = 0;
    m_insetTop = 0;
    m_insetRight = 0;
    m_insetBottom = 0;
}

void KTScale9Sprite::setBlendFunc(const ktBlendFunc& blendFunc)
{
    // Remembered even when a batch node exists, since a later frame change brings a new one that
    // needs the same setting.
    m_blendFunc = blendFunc;
    m_blendFuncSet = true;
    if (m_pBatchNode != nullptr)
        m_pBatchNode->setBlendFunc(blendFunc);
}

ktBlendFunc KTScale9Sprite::getBlendFunc()
{
    // The batch node's value wins, as it may differ from the stored default while setBlendFunc has
    // not been called.
    return m_pBatchNode != nullptr ? m_pBatchNode->getBlendFunc() : m_blendFunc;
}

KTScale9Sprite* KTScale9Sprite::resizableSpriteWithCapInsets(const KTRect& capInsets)
{
    if (m_pBatchNode == nullptr)
        return nullptr;
    // A separate batch node is needed because building slices empties the one it is given, which
    // would strip this sprite of its own.
    KTSpriteBatchNode* batch = KTSpriteBatchNode::createWithTexture(m_pBatchNode->getTexture(), kBatchCapacity);
    if (batch == nullptr)
        return nullptr;
    // Only the region and its rotation carry over: the new sprite starts at the region's size,
    // without this one's content size, colour, opacity or blend function.
    return made([&](KTScale9Sprite* s) {
        return s->initWithBatchNode(batch, m_spriteRect, m_spriteFrameRotated, capInsets);
    });
}

} // namespace kite::extension
