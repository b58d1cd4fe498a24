/*
 * Collects sprites that share a texture into one atlas of quads and draws them together. Added
 * sprites first go to the end of the atlas; a later visit sorts the tree, moves quads and list
 * entries into drawing order, has the children update their quads, then hands the quads to the
 * shared batcher or draws them itself. Three things change in step: the descendants list, the
 * atlas quads and the atlas index kept in each sprite. initWithTexture must succeed first, because
 * it creates the atlas and the lists the rest works on.
 */
#include "kite/core/sprite_nodes/KTSpriteBatchNode.h"

#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTQuadBatcher.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureAtlas.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/sprite_nodes/KTSpriteChildren.h"

#include <algorithm>
#include <utility>

namespace kite {

namespace {
KTSprite* spriteAt(KTArray* array, unsigned int index)
{
    // Neither the index nor the type is checked. Callers keep the index within the array, and the
    // descendants list is filled only through functions that take a KTSprite.
    return static_cast<KTSprite*>(array->data->arr[index]);
}

/// How many children ahead of the one being updated the draw asks the
/// cache for: far enough to hide a miss, near enough to stay cached.
constexpr unsigned int kPrefetchDistance = 6;

/// Asks the cache for the lines of a child that its update reads and
/// writes; a sprite moved since the last frame is seldom still cached after
/// the rasteriser's work. Nothing for null.
void prefetchSprite(const KTObject* child)
{
    if (child != nullptr)
        static_cast<const KTSprite*>(child)->prefetchBatchState();
}

/// The first or last child of sprite when it is a sprite, else null.
KTSprite* endChild(KTSprite* sprite, bool bLast)
{
    KTArray* children = sprite->getChildren();
    if (children == nullptr || children->count() == 0)
        return nullptr;
    // A child that is not a sprite gives null, which the callers treat like having no children:
    // they fall back on the sprite's own index.
    return dynamic_cast<KTSprite*>(bLast ? children->lastObject() : children->objectAtIndex(0));
}
} // namespace

// ---- Creation ------------------------------------------------------------------

KTSpriteBatchNode* KTSpriteBatchNode::createWithTexture(KTTexture2D* tex, unsigned int capacity)
{
    KTSpriteBatchNode* pBatch = new KTSpriteBatchNode();
    return ktAutoreleasedIf(pBatch, pBatch->initWithTexture(tex, capacity));
}

KTSpriteBatchNode* KTSpriteBatchNode::create(const char* fileImage, unsigned int capacity)
{
    // A null name skips the cache and passes on a null texture, so initWithTexture logs and fails
    // as it does for a file that cannot be loaded.
    KTTexture2D* texture = fileImage != nullptr ? KTTextureCache::sharedTextureCache()->addImage(fileImage) : nullptr;
    return createWithTexture(texture, capacity);
}

KTSpriteBatchNode::~KTSpriteBatchNode()
{
    // Both members are still null when the initialisation never ran or failed.
    if (m_pDescendants != nullptr) {
        ktForEachSpriteChild(m_pDescendants, [](KTSprite* sprite) { sprite->setBatchNode(nullptr); });
        m_pDescendants->release();
    }
    if (m_pTextureAtlas != nullptr)
        m_pTextureAtlas->release();
}

bool KTSpriteBatchNode::init()
{
    KTTexture2D* texture = new KTTexture2D();
    // The pool takes over this function's reference, so no release is needed whether
    // initWithTexture succeeds or fails.
    texture->autorelease();
    return initWithTexture(texture, 0);
}

bool KTSpriteBatchNode::initWithTexture(KTTexture2D* tex, unsigned int capacity)
{
    if (tex == nullptr) {
        KTLog("KTSpriteBatchNode: a batch needs a texture");
        return false;
    }
    if (capacity == 0)
        capacity = kKTDefaultSpriteBatchCapacity;
    // Start from the premultiplied pair each time, since updateBlendFunc only switches away from
    // it. Without this, a batch initialised again with a premultiplied texture would keep the
    // blending of the old one.
    m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    // The new atlas is made in a local first. If that fails, the old atlas, lists and children are
    // still in place.
    KTTextureAtlas* atlas = new KTTextureAtlas();
    if (!atlas->initWithTexture(tex, capacity)) {
        KTLog("KTSpriteBatchNode: no atlas of %u quads could be made", capacity);
        atlas->release();
        return false;
    }
    // Initialising again starts over: the children leave as removed ones
    // do, and the old atlas and lists go.
    if (m_pTextureAtlas != nullptr) {
        // Must run before the two releases: it walks the old descendants list and empties the old
        // atlas.
        removeAllChildrenWithCleanup(true);
        m_pTextureAtlas->release();
        m_pDescendants->release();
    }
    if (m_pChildren != nullptr)
        m_pChildren->release();
    // The reference from new passes to the member, so there is no retain. The assignment precedes
    // updateBlendFunc, which reads the texture through this member.
    m_pTextureAtlas = atlas;
    updateBlendFunc();
    m_pChildren = new KTArray(capacity);
    m_pChildren->setReadOnlyForScripts(true);
    m_pDescendants = new KTArray(capacity);
    setShaderProgram(KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionTextureColor"));
    return true;
}

bool KTSpriteBatchNode::isInitialised(const char* operation) const
{
    // The atlas pointer answers for the lists as well, because initWithTexture sets all of them
    // once the atlas has been made.
    if (m_pTextureAtlas != nullptr)
        return true;
    // A batch node made without its initialisation (a script's new) has no
    // atlas and no lists yet.
    KTLog("KTSpriteBatchNode::%s: the batch node was not initialised", operation);
    return false;
}

// ---- Texture and blending ------------------------------------------------------

KTTexture2D* KTSpriteBatchNode::getTexture()
{
    if (!isInitialised("getTexture"))
        return nullptr;
    return m_pTextureAtlas->getTexture();
}

void KTSpriteBatchNode::setTexture(KTTexture2D* texture)
{
    if (!isInitialised("setTexture"))
        return;
    if (texture == nullptr) {
        KTLog("KTSpriteBatchNode::setTexture: a null texture was ignored");
        return;
    }
    m_pTextureAtlas->setTexture(texture);
    updateBlendFunc();
}

// Needs an atlas with a texture; both callers turn away a null one beforehand. For a premultiplied
// texture it leaves the current pair alone, including one chosen through setBlendFunc.
void KTSpriteBatchNode::updateBlendFunc()
{
    if (!m_pTextureAtlas->getTexture()->hasPremultipliedAlpha())
        m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

// ---- Children ----------------------------------------------------------------------

void KTSpriteBatchNode::addChild(KTNode* child, int zOrder, int tag)
{
    if (!isInitialised("addChild"))
        return;
    KTSprite* sprite = dynamic_cast<KTSprite*>(child);
    if (sprite == nullptr) {
        KTLog("KTSpriteBatchNode::addChild: a batch takes only sprites as children");
        return;
    }
    // Read before the base class call, which changes the parent. Afterwards the two parents
    // together show whether the child was really taken in: one that already had a parent, this
    // batch included, must not get a second quad.
    KTNode* pPreviousParent = child->getParent();
    KTNode::addChild(child, zOrder, tag);
    if (pPreviousParent == nullptr && child->getParent() == this)
        appendChild(sprite);
}

void KTSpriteBatchNode::reorderChild(KTNode* child, int zOrder)
{
    // An unchanged z returns early, so it does not cause a new sort.
    if (child != nullptr && child->getZOrder() == zOrder)
        return;
    KTNode::reorderChild(child, zOrder);
}

void KTSpriteBatchNode::removeChild(KTNode* child, bool cleanup)
{
    if (!isInitialised("removeChild"))
        return;
    // Only direct children pass. A grandchild is in the descendants list but not in this one, so
    // it is ignored here and has to be removed through its own parent.
    if (child == nullptr || !m_pChildren->containsObject(child))
        return;
    // The quad goes first, while the children array still holds the child; the base class call may
    // drop the last reference to it.
    if (KTSprite* sprite = dynamic_cast<KTSprite*>(child))
        removeSpriteFromAtlas(sprite);
    KTNode::removeChild(child, cleanup);
}

void KTSpriteBatchNode::removeChildAtIndex(unsigned int index, bool doCleanup)
{
    if (!isInitialised("removeChildAtIndex"))
        return;
    if (index >= m_pChildren->count()) {
        KTLog("KTSpriteBatchNode::removeChildAtIndex: index %u is past the %u children", index,
              m_pChildren->count());
        return;
    }
    // Goes through removeChild so that the atlas and the descendants list are updated too.
    removeChild(static_cast<KTNode*>(m_pChildren->objectAtIndex(index)), doCleanup);
}

void KTSpriteBatchNode::removeAllChildrenWithCleanup(bool doCleanup)
{
    if (!isInitialised("removeAllChildrenWithCleanup"))
        return;
    // The sprites are detached while the lists still keep them alive. Emptying the list and atlas
    // whole afterwards avoids shifting the indices once per sprite.
    ktForEachSpriteChild(m_pDescendants, [](KTSprite* sprite) { sprite->setBatchNode(nullptr); });
    KTNode::removeAllChildrenWithCleanup(doCleanup);
    m_pDescendants->removeAllObjects();
    m_pTextureAtlas->removeAllQuads();
}

void KTSpriteBatchNode::sortAllChildren()
{
    if (!isInitialised("sortAllChildren"))
        return;
    if (!m_bReorderChildDirty)
        return;
    KTNode::sortAllChildren();
    if (m_pChildren->count() > 0) {
        // Each subtree has to be sorted before any slot is given out, because updateAtlasIndex
        // numbers sprites in the order of their children arrays. The index runs on from child to
        // child: if the first child's subtree takes 0 to 2, the next starts at 3.
        ktForEachSpriteChild(m_pChildren, [](KTSprite* child) { child->sortAllChildren(); });
        unsigned int index = 0;
        ktForEachSpriteChild(m_pChildren, [&](KTSprite* child) { updateAtlasIndex(child, &index); });
    }
    m_bReorderChildDirty = false;
}

// ---- Atlas bookkeeping -----------------------------------------------------------

bool KTSpriteBatchNode::increaseAtlasCapacity()
{
    // Adding 4 before the division guarantees growth by at least one quad even for tiny atlases:
    // 29 becomes 120 / 3 = 40, 1 becomes 8 / 3 = 2 and 0 becomes 1.
    const unsigned int quantity = (m_pTextureAtlas->getCapacity() * 4 + 4) / 3;
    if (m_pTextureAtlas->resizeCapacity(quantity))
        return true;
    KTLog("KTSpriteBatchNode: out of memory growing the atlas to %u quads", quantity);
    return false;
}

void KTSpriteBatchNode::appendChild(KTSprite* sprite)
{
    if (!isInitialised("appendChild"))
        return;
    if (sprite == nullptr) {
        KTLog("KTSpriteBatchNode::appendChild: a null sprite was ignored");
        return;
    }
    // Appending puts a parent before all its children, which is wrong for children of negative z
    // and for z order among siblings. The flag makes the next sortAllChildren put that right.
    m_bReorderChildDirty = true;
    if (m_pTextureAtlas->getTotalQuads() == m_pTextureAtlas->getCapacity() && !increaseAtlasCapacity())
        return;
    sprite->setBatchNode(this);
    sprite->setDirty(true);
    m_pDescendants->addObject(sprite);
    // The sprite is now the last entry, so its position is also its atlas index: with four sprites
    // already present, it gets 4.
    const unsigned int index = m_pDescendants->count() - 1;
    sprite->setAtlasIndex(index);
    m_pTextureAtlas->insertQuad(&sprite->getQuad(), index);
    ktForEachSpriteChild(sprite->getChildren(), [this](KTSprite* child) { appendChild(child); });
}

void KTSpriteBatchNode::insertChild(KTSprite* sprite, unsigned int index)
{
    if (!isInitialised("insertChild"))
        return;
    // An index equal to the count is allowed and inserts at the end.
    if (sprite == nullptr || index > m_pDescendants->count()) {
        KTLog("KTSpriteBatchNode::insertChild: index %u is past the %u sprites", index, m_pDescendants->count());
        return;
    }
    if (m_pTextureAtlas->getTotalQuads() == m_pTextureAtlas->getCapacity() && !increaseAtlasCapacity())
        return;
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    sprite->setDirty(true);
    m_pTextureAtlas->insertQuad(&sprite->getQuad(), index);
    m_pDescendants->insertObject(sprite, index);
    // The entries after the new one have moved up by one and their stored indices must follow.
    // Inserting at 2 in a list of five leaves the former 2, 3 and 4 at positions 3, 4 and 5.
    shiftAtlasIndices(index + 1, 1);
    // Children come after their parent is in place, because atlasIndexForChild works from the
    // parent's index. A first child of negative z gets the parent's own slot, and the shift in its
    // insertion pushes the parent up by one.
    ktForEachSpriteChild(sprite->getChildren(), [this](KTSprite* child) {
        insertChild(child, atlasIndexForChild(child, child->getZOrder()));
    });
}

void KTSpriteBatchNode::removeSpriteFromAtlas(KTSprite* sprite)
{
    if (!isInitialised("removeSpriteFromAtlas"))
        return;
    if (sprite == nullptr || sprite->getBatchNode() != this) {
        KTLog("KTSpriteBatchNode::removeSpriteFromAtlas: the sprite is not in this batch");
        return;
    }
    // The descendants list may hold the last reference until the end.
    sprite->retain();
    const unsigned int atlasIndex = sprite->getAtlasIndex();
    if (atlasIndex < m_pTextureAtlas->getTotalQuads())
        m_pTextureAtlas->removeQuadAtIndex(atlasIndex);
    sprite->setBatchNode(nullptr);
    const unsigned int index = m_pDescendants->indexOfObject(sprite);
    if (index != KT_INVALID_INDEX) {
        m_pDescendants->removeObjectAtIndex(index);
        // Starts at index itself, since the successor has already dropped into the gap. Removing
        // entry 1 of four turns the indices 2 and 3 into 1 and 2.
        shiftAtlasIndices(index, -1);
    }
    // Each child reads its own index when its turn comes, after the shifts for the sprites removed
    // before it.
    ktForEachSpriteChild(sprite->getChildren(), [this](KTSprite* child) { removeSpriteFromAtlas(child); });
    sprite->release();
}

void KTSpriteBatchNode::shiftAtlasIndices(unsigned int from, int delta)
{
    for (unsigned int i = from; i < m_pDescendants->count(); ++i) {
        KTSprite* sprite = spriteAt(m_pDescendants, i);
        sprite->setAtlasIndex(sprite->getAtlasIndex() + delta);
    }
}

unsigned int KTSpriteBatchNode::highestAtlasIndexInChild(KTSprite* sprite)
{
    if (!isInitialised("highestAtlasIndexInChild"))
        return 0;
    // Follows the last child down, level by level, to a sprite where endChild finds none. The
    // result depends on the children arrays being in their current sorted order.
    KTSprite* last = endChild(sprite, true);
    return last != nullptr ? highestAtlasIndexInChild(last) : sprite->getAtlasIndex();
}

unsigned int KTSpriteBatchNode::lowestAtlasIndexInChild(KTSprite* sprite)
{
    if (!isInitialised("lowestAtlasIndexInChild"))
        return 0;
    KTSprite* first = endChild(sprite, false);
    return first != nullptr ? lowestAtlasIndexInChild(first) : sprite->getAtlasIndex();
}

unsigned int KTSpriteBatchNode::atlasIndexForChild(KTSprite* sprite, int z)
{
    if (!isInitialised("atlasIndexForChild"))
        return 0;
    KTNode* parent = sprite != nullptr ? sprite->getParent() : nullptr;
    KTArray* siblings = parent != nullptr ? parent->getChildren() : nullptr;
    const unsigned int i = siblings != nullptr ? siblings->indexOfObject(sprite) : KT_INVALID_INDEX;
    KTSprite* parentSprite = dynamic_cast<KTSprite*>(parent);
    // The parent must be this batch or a sprite, as the cases below need either slot 0 as a base
    // or the parent's atlas index.
    if (i == KT_INVALID_INDEX || (parent != this && parentSprite == nullptr)) {
        KTLog("KTSpriteBatchNode::atlasIndexForChild: the sprite is not a child inside this batch");
        return kKTSpriteIndexNotInitialized;
    }
    KTSprite* previous = i > 0 ? dynamic_cast<KTSprite*>(siblings->data->arr[i - 1]) : nullptr;
    // The batch has no quad of its own, so its first child starts at 0. Others follow the previous
    // sibling's subtree: if that ends at 4, the answer is 5.
    if (parent == this)
        return previous == nullptr ? 0 : highestAtlasIndexInChild(previous) + 1;
    // With no earlier sibling, negative z takes the parent's slot, so that the parent moves behind
    // it; otherwise the sprite goes directly after the parent.
    if (previous == nullptr)
        return z < 0 ? parentSprite->getAtlasIndex() : parentSprite->getAtlasIndex() + 1;
    // Both siblings are on the same side of the parent, so the sprite follows the previous one's
    // subtree. When the signs differ, the parent lies between them and the sprite is the first one
    // after it.
    if ((previous->getZOrder() < 0) == (z < 0))
        return highestAtlasIndexInChild(previous) + 1;
    return parentSprite->getAtlasIndex() + 1;
}

unsigned int KTSpriteBatchNode::rebuildIndexInOrder(KTNode* parent, unsigned int index)
{
    if (!isInitialised("rebuildIndexInOrder"))
        return index;
    if (parent == nullptr)
        return index;
    KTArray* children = parent->getChildren();
    // Walks negative children, then the parent, then the rest. From index 3, a sprite with
    // children of z -1 and 2 gives 3 to the first child, 4 to itself, 5 to the second, and returns
    // 6. Only the stored indices change, not the list or the quads.
    ktForEachSpriteChild(children, [&](KTSprite* child) {
        if (child->getZOrder() < 0)
            index = rebuildIndexInOrder(child, index);
    });
    // The batch itself has no quad and uses up no index.
    if (parent != this) {
        if (KTSprite* parentSprite = dynamic_cast<KTSprite*>(parent))
            parentSprite->setAtlasIndex(index++);
    }
    ktForEachSpriteChild(children, [&](KTSprite* child) {
        if (child->getZOrder() >= 0)
            index = rebuildIndexInOrder(child, index);
    });
    return index;
}

void KTSpriteBatchNode::updateAtlasIndex(KTSprite* sprite, unsigned int* curIndex)
{
    bool bTaken = false;
    // One pass is enough because the children are already sorted by z: the first one that is not
    // negative marks the parent's place. With children of z -1, 0 and 3 from slot 0, the order is
    // child 0, parent 1, then 2 and 3.
    ktForEachSpriteChild(sprite->getChildren(), [&](KTSprite* child) {
        // Children of negative z come before their parent, the others after it.
        if (!bTaken && child->getZOrder() >= 0) {
            takeAtlasSlot(sprite, curIndex);
            bTaken = true;
        }
        updateAtlasIndex(child, curIndex);
    });
    // Reached without a slot when there are no children or all are negative; the sprite then comes
    // last.
    if (!bTaken)
        takeAtlasSlot(sprite, curIndex);
}

void KTSpriteBatchNode::takeAtlasSlot(KTSprite* sprite, unsigned int* curIndex)
{
    // Saved before it is overwritten, because the old index is where the sprite's list entry and
    // quad still are.
    const unsigned int oldIndex = sprite->getAtlasIndex();
    sprite->setAtlasIndex(*curIndex);
    sprite->setOrderOfArrival(0);
    if (oldIndex != *curIndex)
        swap(oldIndex, *curIndex);
    ++*curIndex;
}

void KTSpriteBatchNode::swap(unsigned int oldIndex, unsigned int newIndex)
{
    // Both indices are used on the list and on the quads, so they have to fit the shorter of the
    // two.
    const unsigned int limit = std::min(m_pDescendants->count(), m_pTextureAtlas->getTotalQuads());
    if (oldIndex >= limit || newIndex >= limit) {
        KTLog("KTSpriteBatchNode: atlas indices %u and %u are not both in the batch", oldIndex, newIndex);
        return;
    }
    KTObject** sprites = m_pDescendants->data->arr;
    std::swap(sprites[oldIndex], sprites[newIndex]);
    // Only the displaced sprite needs its index corrected; takeAtlasSlot has already set the
    // other. When a sprite at 5 takes slot 2, the one from 2 now records 5. That keeps its own
    // later move correct, since it finds its quad by this index.
    spriteAt(m_pDescendants, oldIndex)->setAtlasIndex(oldIndex);
    ktV3F_C4B_T2F_Quad* quads = m_pTextureAtlas->getQuads();
    std::swap(quads[oldIndex], quads[newIndex]);
}

// ---- Quad-level operations ---------------------------------------------------------

void KTSpriteBatchNode::insertQuadFromSprite(KTSprite* sprite, unsigned int index)
{
    if (!isInitialised("insertQuadFromSprite"))
        return;
    if (sprite == nullptr || index > m_pTextureAtlas->getTotalQuads()) {
        KTLog("KTSpriteBatchNode::insertQuadFromSprite: index %u is past the %u quads", index,
              m_pTextureAtlas->getTotalQuads());
        return;
    }
    if (m_pTextureAtlas->getTotalQuads() == m_pTextureAtlas->getCapacity() && !increaseAtlasCapacity())
        return;
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    m_pTextureAtlas->insertQuad(&sprite->getQuad(), index);
    // The quad is updated at once, after the batch and index are set. A sprite inserted this way
    // is not made a child, so the loop in draw would not reach it.
    sprite->setDirty(true);
    sprite->updateTransform();
}

KTSpriteBatchNode* KTSpriteBatchNode::addSpriteWithoutQuad(KTSprite* child, unsigned int z, int aTag)
{
    if (!isInitialised("addSpriteWithoutQuad"))
        return this;
    if (child == nullptr || child->getParent() != nullptr) {
        KTLog("KTSpriteBatchNode::addSpriteWithoutQuad: needs a sprite without a parent");
        return this;
    }
    // The same number serves as z order and, below, as atlas index.
    KTNode::addChild(child, int(z), aTag);
    if (child->getParent() != this)
        return this;
    child->setAtlasIndex(z);
    unsigned int i = 0;
    ktArray* descendants = m_pDescendants->data;
    // Stops at the first entry whose atlas index is not below z, which keeps an ascending list
    // ascending. With indices 0, 2 and 5 and a z of 3, the child goes in at position 2.
    while (i < descendants->num && descendants->arr[i] != nullptr && spriteAt(m_pDescendants, i)->getAtlasIndex() < z)
        ++i;
    m_pDescendants->insertObject(child, i);
    // Such children arrive in order: no lazy sorting.
    m_bReorderChildDirty = false;
    return this;
}

// ---- Drawing ---------------------------------------------------------------------

void KTSpriteBatchNode::visit()
{
    if (!isInitialised("visit"))
        return;
    // The counter advances even for a hidden batch, as the visibility test comes later.
    m_nDrawOrder = ++s_globalDrawOrder;
    if (!m_bVisible)
        return;
    kmGLPushMatrix();
    KTGridBase* grid = beginGridDraw(true);
    // Sorting has to finish before draw, which uses the quads in whatever order the atlas holds
    // them. The grid calls and the matrix push and pop enclose these steps in nested order.
    sortAllChildren();
    transform();
    draw();
    endGridDraw(grid);
    kmGLPopMatrix();
    setOrderOfArrival(0);
}

void KTSpriteBatchNode::draw()
{
    if (!isInitialised("draw"))
        return;
    if (m_pTextureAtlas->getTotalQuads() == 0 || m_pShaderProgram == nullptr)
        return;
    ktArray* children = m_pChildren->data;
    for (unsigned int i = 0; i < children->num && children->arr[i] != nullptr; ++i) {
        // The test keeps the look-ahead inside the array: with ten children, i = 3 asks for child
        // 9 and i = 4 asks for nothing.
        if (i + kPrefetchDistance < children->num)
            prefetchSprite(children->arr[i + kPrefetchDistance]);
        // Runs before either drawing path below, since both read the quads from the atlas.
        static_cast<KTNode*>(children->arr[i])->updateTransform();
    }
    // A few quads (a label's, a nine-slice sprite's) join the frame's batch.
    const unsigned int total = m_pTextureAtlas->getTotalQuads();
    KTTexture2D* texture = m_pTextureAtlas->getTexture();
    // The batcher is tried only for small atlases. If it declines, the batch draws itself below;
    // if it accepts, the GL state is left untouched here.
    if (total <= kKTMaxBatchedAtlasQuads
        && KTQuadBatcher::shared().append(m_pTextureAtlas->getQuads(), total, m_pShaderProgram,
                                          texture != nullptr ? texture->getName() : 0, m_tBlendFunc))
        return;
    ktGLEnable(m_nGLServerState);
    // The program must be in use before its uniforms are set, because OpenGL applies uniform calls
    // to the current program.
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ktGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    m_pTextureAtlas->drawQuads();
}

} // namespace kite
