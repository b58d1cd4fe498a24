#pragma once
// The sprite display of a bone. Never placed in the scene graph: its node
// transform is its pose relative to the bone combined with the bone's
// bone-to-armature transform, and when the armature draws, the skin appends
// its quad to a texture atlas that the armature (or its batch node) flushes.
//
// The node transform is composed whenever it is read (the draw, boxes,
// world transforms), not when the bone updates: an armature's frame then
// reads the skin's memory once, in the draw.

#include "kite/core/objects/SlabAllocator.h"
#include "kite/core/objects/ktPrefetch.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/editor-support/studio/armature/KTBaseData.h"

#include <string>

namespace kite::extension {

class KTArmature;
class KTBone;

class KTSkin : public KTSprite
{
public:
    // Every frame walks these by the thousand.
    KT_SLAB_ALLOCATED(KTSkin)

    /// Autoreleased; null when the frame or file cannot be used.
    static KTSkin* create();
    static KTSkin* createWithSpriteFrameName(const char* frameName);
    static KTSkin* create(const char* fileName);

    KTSkin() { m_tSkinData.setEmbedded(); }

    /// False (display name unchanged) without a cached frame of that name.
    bool initWithSpriteFrameName(const char* frameName) override;
    bool initWithFile(const char* fileName) override;
    using KTSprite::initWithFile;

    /// Places the skin at data relative to its bone.
    virtual void setSkinData(const KTBaseData& data);
    virtual const KTBaseData& getSkinData() { return m_tSkinData; }
    virtual KTBone* getBone() { return m_pBone; }
    /// Not retained; the atlas becomes the bone's armature's one for the
    /// skin's texture.
    virtual void setBone(KTBone* bone);
    virtual const std::string& getDisplayName() { return m_strDisplayName; }

    /// The node transform from the skin pose and the bone's transform (in
    /// the batch node's space when the armature is batched).
    void updateArmatureTransform();
    /// updateArmatureTransform's result; the node's own without a bone.
    KTAffineTransform nodeToParentTransform() override;
    /// Maps the quad through the node transform (degenerate while invisible),
    /// and writes it to copy as well, moved by copyModelview, when given.
    void updateQuad(ktV3F_C4B_T2F_Quad* copy = nullptr, const kmMat4* copyModelview = nullptr);
    /// updateQuad, with the copy appended to the atlas.
    void updateTransform() override;
    KTAffineTransform nodeToWorldTransform() override;
    KTAffineTransform nodeToWorldTransformAR();

    /// Asks the memory for what the armature's draw reads: the state a
    /// batch reads, and the texture, bone and skin pose.
    void prefetchForDraw() const
    {
        prefetchBatchState();
        prefetchRange(&m_pTexture, &m_tSkinTransform + 1);
    }

    /// The atlas the quad goes to; not retained.
    KTTextureAtlas* getTextureAtlas() const { return m_pTextureAtlas; }
    void setTextureAtlas(KTTextureAtlas* atlas) { m_pTextureAtlas = atlas; }

private:
    /// The node-to-world transform of the space the skin's transform is in:
    /// the bone's armature, or under a batch node the armature's parent
    /// (identity without an armature).
    KTAffineTransform armatureToWorld();

    // What a frame reads first, behind the sprite's own fields.
    KTBone* m_pBone = nullptr;
    KTArmature* m_pArmature = nullptr;
    KTAffineTransform m_tSkinTransform = KTAffineTransformIdentity;
    KTBaseData m_tSkinData;
    std::string m_strDisplayName;
};

} // namespace kite::extension
