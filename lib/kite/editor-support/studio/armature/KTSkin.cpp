/*
 * Turns a bone's sprite into a quad that follows the bone. setSkinData fixes the pose relative to
 * the bone, setBone supplies the bone and the atlas, and nodeToParentTransform joins that pose
 * with the bone's current transform on each read. updateTransform sends the result to the atlas,
 * while the world transforms append armatureToWorld to it. A batch node on the armature changes
 * the space of the joined transform, so updateArmatureTransform and armatureToWorld have to agree
 * on that case.
 */
#include "kite/editor-support/studio/armature/KTSkin.h"

#include "kite/core/gl/KTTextureAtlas.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"
#include "kite/editor-support/studio/armature/KTArmature.h"
#include "kite/editor-support/studio/armature/KTBatchNode.h"
#include "kite/editor-support/studio/armature/KTBone.h"

namespace kite::extension {

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

} // namespace

KTSkin* KTSkin::create()
{
    auto* skin = new KTSkin();
    return ktAutoreleasedIf(skin, skin->init());
}

KTSkin* KTSkin::createWithSpriteFrameName(const char* frameName)
{
    auto* skin = new KTSkin();
    return ktAutoreleasedIf(skin, skin->initWithSpriteFrameName(frameName));
}

KTSkin* KTSkin::create(const char* fileName)
{
    auto* skin = new KTSkin();
    return ktAutoreleasedIf(skin, skin->initWithFile(fileName));
}

bool KTSkin::initWithSpriteFrameName(const char* frameName)
{
    if (frameName == nullptr)
        return false;
    KTSpriteFrame* frame = KTSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName);
    // Leaves before anything changes, so a failed lookup keeps the old sprite and display name.
    if (frame == nullptr)
        return false;
    const bool ok = initWithSpriteFrame(frame);
    m_strDisplayName = frameName;
    return ok;
}

bool KTSkin::initWithFile(const char* fileName)
{
    const bool ok = KTSprite::initWithFile(fileName);
    // Stored even when loading fails; null becomes an empty string because a std::string cannot be
    // assigned from a null pointer.
    m_strDisplayName = fileName != nullptr ? fileName : "";
    return ok;
}

void KTSkin::setSkinData(const KTBaseData& data)
{
    m_tSkinData.copy(&data);
    setScaleX(m_tSkinData.scaleX);
    setScaleY(m_tSkinData.scaleY);
    // Skews are radians; the y skew turns the other way as a rotation.
    setRotationX(m_tSkinData.skewX * kDegreesPerRadian);
    setRotationY(-m_tSkinData.skewY * kDegreesPerRadian);
    setPosition(KTPoint(m_tSkinData.x, m_tSkinData.y));
    // Calls the base version by name, after the setters it reads from: the override would return a
    // pose already joined with the bone, and updateArmatureTransform would then apply the bone
    // twice.
    m_tSkinTransform = KTNode::nodeToParentTransform();
    updateArmatureTransform();
}

void KTSkin::setBone(KTBone* bone)
{
    m_pBone = bone;
    KTArmature* armature = bone != nullptr ? bone->getArmature() : nullptr;
    if (armature == nullptr)
        return;
    m_pArmature = armature;
    // Looked up for the texture held now, so the sprite needs its texture before setBone.
    m_pTextureAtlas = armature->getTexureAtlasWithTexture(m_pTexture);
}

void KTSkin::updateArmatureTransform()
{
    if (m_pBone == nullptr)
        return;
    // The pose applies first, then the bone: a skin at x 10 on an unrotated bone at x 100 with
    // scale 2 lands at 10 * 2 + 100 = 120.
    m_tTransform = KTAffineTransformConcat(m_tSkinTransform, m_pBone->nodeToArmatureTransform());
    if (m_pArmature != nullptr && m_pArmature->getBatchNode() != nullptr)
        m_tTransform = KTAffineTransformConcat(m_tTransform, m_pArmature->nodeToParentTransform());
    // The whole transform is set here; nothing is left to recompute.
    m_bTransformDirty = false;
    m_bInverseDirty = true;
}

KTAffineTransform KTSkin::nodeToParentTransform()
{
    if (m_pBone == nullptr)
        return KTNode::nodeToParentTransform();
    updateArmatureTransform();
    return m_tTransform;
}

void KTSkin::updateQuad(ktV3F_C4B_T2F_Quad* copy, const kmMat4* copyModelview)
{
    // Hidden, the quad collapses: the zero transform maps every corner to
    // the origin, so nothing is drawn.
    static const KTAffineTransform collapse = {0, 0, 0, 0, 0, 0};
    mapQuadVertices(m_bVisible ? nodeToParentTransform() : collapse, copy, copyModelview);
}

// The quad count is also the index just past the last quad, which is why the copy is appended.
// Without an atlas only the skin's own quad is mapped.
void KTSkin::updateTransform()
{
    // Mapped straight into the atlas's next quad as well as the skin's own.
    updateQuad(m_pTextureAtlas != nullptr ? m_pTextureAtlas->quadToUpdate(m_pTextureAtlas->getTotalQuads()) : nullptr);
}

KTAffineTransform KTSkin::armatureToWorld()
{
    // Under a batch node the skin's transform already holds the armature's
    // own: what is left is its parent's.
    if (m_pArmature != nullptr && m_pArmature->getBatchNode() != nullptr && m_pArmature->getParent() != nullptr)
        return m_pArmature->getParent()->nodeToWorldTransform();
    KTArmature* armature = m_pBone != nullptr ? m_pBone->getArmature() : nullptr;
    return armature != nullptr ? armature->nodeToWorldTransform() : KTAffineTransformIdentity;
}

KTAffineTransform KTSkin::nodeToWorldTransform()
{
    return KTAffineTransformConcat(nodeToParentTransform(), armatureToWorld());
}

KTAffineTransform KTSkin::nodeToWorldTransformAR()
{
    KTAffineTransform t = nodeToParentTransform();
    // Only the translation moves to the mapped anchor; rotation and scale stay. With an anchor of
    // (8, 4) and a plain shift of (100, 50), the origin becomes (108, 54).
    const KTPoint anchor = __KTPointApplyAffineTransform(m_tAnchorPointInPoints, t);
    t.tx = anchor.x;
    t.ty = anchor.y;
    return KTAffineTransformConcat(t, armatureToWorld());
}

} // namespace kite::extension
