#pragma once
// Draws any number of sprites that share one texture with a single draw call.
// It owns a texture atlas with one quad per sprite and keeps every descendant
// sprite (children, grandchildren...) in a flat list in atlas order, which is
// the drawing order: entry i of the list has atlas index i and its quad at
// index i of the atlas. It never visits its children; its draw makes each
// dirty sprite rewrite its quad, then draws the whole atlas.
//
// Every descendant must be a KTSprite on the batch's texture: other nodes are
// refused with a log line. Indices passed in are checked (a log line and no
// change when out of range). Main thread only.

#include "kite/core/nodes/KTNode.h"
#include "kite/core/sprite_nodes/KTTextureProtocol.h"

namespace kite {

class KTArray;
class KTSprite;
class KTTexture2D;
class KTTextureAtlas;

/// Quads allocated when a batch is created without a capacity (or with 0).
constexpr unsigned int kKTDefaultSpriteBatchCapacity = 29;

class KTSpriteBatchNode : public KTNode, public KTTextureProtocol
{
public:
    /// Autoreleased; null for a null texture.
    static KTSpriteBatchNode* createWithTexture(KTTexture2D* tex,
                                                unsigned int capacity = kKTDefaultSpriteBatchCapacity);
    /// On the texture the cache loads for the file; null when it loads none.
    static KTSpriteBatchNode* create(const char* fileImage, unsigned int capacity = kKTDefaultSpriteBatchCapacity);

    KTSpriteBatchNode() = default;
    /// Makes the descendants standalone sprites (so none keeps pointing at
    /// this batch), then releases them and the atlas.
    ~KTSpriteBatchNode() override;

    /// On a new empty texture with the default capacity.
    bool init() override;
    /// capacity 0 stands for the default. False, with a log line, for a null
    /// texture or when the atlas cannot be made.
    bool initWithTexture(KTTexture2D* tex, unsigned int capacity);

    KTTextureAtlas* getTextureAtlas() { return m_pTextureAtlas; }
    /// Every sprite in the batch, in atlas order (do not modify).
    KTArray* getDescendants() { return m_pDescendants; }

    // Texture and blending.
    /// The atlas's texture.
    KTTexture2D* getTexture() override;
    /// A texture without premultiplied alpha switches blending to
    /// (SRC_ALPHA, ONE_MINUS_SRC_ALPHA); it is not switched back.
    void setTexture(KTTexture2D* texture) override;
    void setBlendFunc(ktBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    ktBlendFunc getBlendFunc() override { return m_tBlendFunc; }

    // Children.
    using KTNode::addChild;
    /// The child (a KTSprite) and its descendants join the atlas at its end;
    /// the next visit sorts them into place.
    void addChild(KTNode* child, int zOrder, int tag) override;
    void reorderChild(KTNode* child, int zOrder) override;
    using KTNode::removeChild;
    /// Removes the child and its descendants from the atlas.
    void removeChild(KTNode* child, bool cleanup) override;
    /// The child at index (below the children count).
    void removeChildAtIndex(unsigned int index, bool doCleanup);
    /// Every former descendant becomes a standalone sprite; the atlas is emptied.
    void removeAllChildrenWithCleanup(bool doCleanup) override;
    void sortAllChildren() override;

    // Atlas bookkeeping.
    /// Appends the sprite's quad (and its descendants') at the end of the atlas.
    void appendChild(KTSprite* sprite);
    /// Inserts the sprite's quad at index (0 .. descendants count) and its
    /// children's where they belong.
    void insertChild(KTSprite* sprite, unsigned int index);
    /// Takes the sprite's quad and its descendants' out of the atlas; they
    /// become standalone sprites.
    void removeSpriteFromAtlas(KTSprite* sprite);
    void setReorderChildDirty(bool dirty) { m_bReorderChildDirty = dirty; }
    /// Highest atlas index among the sprite and its descendants (through last children).
    unsigned int highestAtlasIndexInChild(KTSprite* sprite);
    /// Lowest atlas index among the sprite and its descendants (through first children).
    unsigned int lowestAtlasIndexInChild(KTSprite* sprite);
    /// Where a sprite that is already among its parent's children belongs in
    /// the atlas; kKTSpriteIndexNotInitialized (logged) for an orphan.
    unsigned int atlasIndexForChild(KTSprite* sprite, int z);
    /// Renumbers parent's subtree in drawing order from index; the next index.
    unsigned int rebuildIndexInOrder(KTNode* parent, unsigned int index);

    // Quad-level operations for subclasses that manage quads themselves.
    /// Inserts the sprite's quad at index (0 .. total quads) without making
    /// it a child or descendant.
    void insertQuadFromSprite(KTSprite* sprite, unsigned int index);
    /// Adds child (a KTSprite whose quad is already in the atlas at index z)
    /// without touching the atlas and without lazy sorting; returns this.
    KTSpriteBatchNode* addSpriteWithoutQuad(KTSprite* child, unsigned int z, int aTag);

    /// Never visits the children: sorts, transforms and draws the atlas.
    void visit() override;
    /// Rewrites the dirty quads, then draws every quad in one call.
    void draw() override;

protected:
    /// False, with a log line naming the operation, before the
    /// initialisation made the atlas.
    bool isInitialised(const char* operation) const;
    /// Grows the atlas by a third; false (logged) when memory runs out.
    bool increaseAtlasCapacity();
    /// Assigns atlas slots to sprite's subtree in drawing order from *curIndex.
    void updateAtlasIndex(KTSprite* sprite, unsigned int* curIndex);
    /// Gives sprite the slot *curIndex, moving its quad there.
    void takeAtlasSlot(KTSprite* sprite, unsigned int* curIndex);
    /// Exchanges the descendants and quads at the two indices.
    void swap(unsigned int oldIndex, unsigned int newIndex);
    /// Adds delta to the atlas index of the descendants from index on.
    void shiftAtlasIndices(unsigned int from, int delta);
    void updateBlendFunc();

    /// Owned.
    KTTextureAtlas* m_pTextureAtlas = nullptr;
    ktBlendFunc m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    /// Owned; every sprite in the batch, in atlas order.
    KTArray* m_pDescendants = nullptr;
};

} // namespace kite
