#pragma once
// Draws several quad particle systems that share one texture and one blend
// function with a single draw call. It owns a texture atlas; each child
// emitter owns a contiguous range of its quads (child i's range starts where
// child i - 1's ends, children in ascending z order) and writes its
// particles straight into it. Dead particles are collapsed, not removed, so
// the layout changes only when children are added, removed or reordered.
// It never visits its children. Main thread only.

#include "kite/core/nodes/KTNode.h"
#include "kite/core/sprite_nodes/KTTextureProtocol.h"

namespace kite {

class KTParticleSystem;
class KTTexture2D;
class KTTextureAtlas;

/// Quads a batch gets when created without a capacity.
constexpr unsigned int kKTParticleDefaultCapacity = 500;

class KTParticleBatchNode : public KTNode, public KTTextureProtocol
{
public:
    /// Autoreleased, or null when the atlas cannot be made.
    static KTParticleBatchNode* createWithTexture(KTTexture2D* texture,
                                                  unsigned int capacity = kKTParticleDefaultCapacity);
    /// On the texture the cache loads for the file (none when it loads none).
    static KTParticleBatchNode* create(const char* imageFile, unsigned int capacity = kKTParticleDefaultCapacity);

    KTParticleBatchNode() = default;
    /// Releases the atlas.
    ~KTParticleBatchNode() override;

    /// texture may be null. False when the atlas cannot be made.
    bool initWithTexture(KTTexture2D* texture, unsigned int capacity);

    using KTNode::addChild;
    /// Takes particle systems only (others are refused with a log line); they
    /// should use the batch's texture and blend function. The first child
    /// gives the batch its blend function.
    void addChild(KTNode* child, int zOrder, int tag) override;
    /// Makes room for the system's quads at atlas index (the bookkeeping of addChild).
    void insertChild(KTParticleSystem* system, unsigned int index);
    using KTNode::removeChild;
    /// Closes the child's range; the child draws on its own again.
    void removeChild(KTNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    /// Moves the child's range to its new place in z order.
    void reorderChild(KTNode* child, int zOrder) override;
    /// Collapses the atlas quad at index to a point (it draws nothing).
    void disableParticle(unsigned int particleIndex);

    /// The atlas's texture.
    KTTexture2D* getTexture() override;
    /// A texture without premultiplied alpha turns the default blend into
    /// (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
    void setTexture(KTTexture2D* texture) override;
    void setBlendFunc(ktBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    ktBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    KTTextureAtlas* getTextureAtlas() { return m_pTextureAtlas; }
    /// Retained (the batch releases what it holds).
    void setTextureAtlas(KTTextureAtlas* atlas);

    /// Transforms and draws; the children are not visited.
    void visit() override;
    void draw() override;

private:
    /// Child i's range starts where child i - 1's ends.
    void updateAllAtlasIndexes();

    /// Owned.
    KTTextureAtlas* m_pTextureAtlas = nullptr;
    ktBlendFunc m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
};

} // namespace kite
