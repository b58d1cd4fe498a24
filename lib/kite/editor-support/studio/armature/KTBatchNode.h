#pragma once
// A node under which armatures share one set of texture atlases, so that
// armatures of the same textures draw together. Its children are reached
// only through its draw.

#include "kite/core/gl/kmMat4.h"
#include "kite/core/nodes/KTNode.h"

namespace kite {
class KTDictionary;
class KTTexture2D;
class KTTextureAtlas;
} // namespace kite

namespace kite::extension {

class KTArmature;

class KTBatchNode : public KTNode
{
public:
    /// Autoreleased.
    static KTBatchNode* create();
    KTBatchNode() = default;
    ~KTBatchNode() override;

    bool init() override;
    /// False (with a log line) while the object has not been through init.
    bool isReadyFor(const char* operation) const;

    using KTNode::addChild;
    /// An armature draws into this node's atlases from now on.
    void addChild(KTNode* child, int zOrder, int tag) override;
    using KTNode::removeChild;
    /// An armature gets its own atlases back.
    void removeChild(KTNode* child, bool cleanup) override;

    void visit() override;
    void draw() override;

    /// The atlas for the texture, made (room for 4 quads) on first use.
    virtual KTTextureAtlas* getTexureAtlasWithTexture(KTTexture2D* texture);
    /// Draws the atlas's pending quads, which are in this node's space, with
    /// the blend function; for its armatures while it draws.
    void flushAtlas(KTTextureAtlas* atlas, const ktBlendFunc& blend);

private:
    /// Points every skin of armature at the atlas that owner gives for its texture.
    template <typename AtlasOwner>
    static void reassignSkinAtlases(KTArmature* armature, AtlasOwner* owner);

    /// The atlas whose quads are pending; not retained.
    KTTextureAtlas* m_pAtlas = nullptr;
    /// Retained: atlases by texture GL name.
    KTDictionary* m_pTextureAtlasDic = nullptr;
    /// The model-view of the current draw: the armatures' own is on the
    /// stack when they flush.
    kmMat4 m_tModelView = {};
};

} // namespace kite::extension
