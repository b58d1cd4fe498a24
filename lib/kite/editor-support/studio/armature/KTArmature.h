#pragma once
// The scene-graph node of one skeletal character made with the studio
// editor. Built by armature name from the data the data manager holds, it
// advances its animation and bones each frame and draws all its bones
// itself: sprite displays as quads batched into one texture atlas per
// texture, nested armatures into the same atlases, other displays in
// between, in as few draw calls as the blend functions allow.

#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/SlabAllocator.h"
#include "kite/core/sprite_nodes/KTBlendProtocol.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kite {
class KTDictionary;
class KTTexture2D;
class KTTextureAtlas;
} // namespace kite

namespace kite::extension {

class KTArmatureAnimation;
class KTArmatureData;
class KTBatchNode;
class KTBone;
class KTSkin;

class KTArmature : public KTNode, public KTBlendProtocol
{
public:
    // Every frame walks these by the thousand.
    KT_SLAB_ALLOCATED(KTArmature)

    /// Autoreleased; null when the data manager holds no armature of that
    /// name. Without a name: an empty armature registered as "new_armature".
    static KTArmature* create();
    static KTArmature* create(const char* name);
    /// The display of parentBone of an outer armature.
    static KTArmature* create(const char* name, KTBone* parentBone);

    KTArmature();
    ~KTArmature() override;

    bool init() override;
    /// False (with a log line) while the object has not been through init.
    bool isReadyFor(const char* operation) const;
    virtual bool init(const char* name);
    virtual bool init(const char* name, KTBone* parentBone);

    /// Under the bone named parentName, or a top bone without such a bone.
    virtual void addBone(KTBone* bone, const char* parentName);
    /// Null when there is no bone of that name.
    virtual KTBone* getBone(const char* name) const;
    /// Under the bone named parentName; a top bone when there is none or
    /// parentName is null.
    virtual void changeBoneParent(KTBone* bone, const char* parentName);
    virtual void removeBone(KTBone* bone, bool recursion);
    /// All bones by name (retained).
    KTDictionary* getBoneDic() const { return m_pBoneDic; }
    /// The bone drawn on top whose sprite covers the world point, or null.
    KTBone* getBoneAtPoint(float x, float y);

    void update(float dt) override;
    /// Its fields, then its animation and bone list, then the tweens' list
    /// and the first bones, then the first tweens and bones' displays.
    void prefetchForScheduledUpdate(int stage) const override;
    void onEnter() override;
    void onExit() override;
    void visit() override;
    void draw() override;
    /// The bones' boxes, in the parent's space.
    KTRect boundingBox() override;
    KTRect getCascadeBoundingBox() override;
    /// The node transform, moved by the offset point.
    KTAffineTransform nodeToParentTransform() override;
    /// Sizes the node to its bones and puts its anchor at the bones' origin.
    virtual void updateOffsetPoint();

    void setBlendFunc(ktBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    ktBlendFunc getBlendFunc() override { return m_tBlendFunc; }

    virtual KTArmatureAnimation* getAnimation() { return m_pAnimation; }
    /// Retains the new animation, releases the old one and points every
    /// bone's tween at it. Null and an animation not made for this armature
    /// are refused.
    virtual void setAnimation(KTArmatureAnimation* animation);
    /// The atlas the skins of that texture draw into: the outer armature's
    /// when nested, the batch node's when batched, else the armature's own.
    virtual KTTextureAtlas* getTexureAtlasWithTexture(KTTexture2D* texture);
    /// Draws the bones' collision contours (a debugging aid).
    virtual void drawContour();

    virtual KTArmatureData* getArmatureData() { return m_pArmatureData; }
    /// Retained, so that the data may leave the data manager while the
    /// armature lives.
    virtual void setArmatureData(KTArmatureData* data);

    // Plain accessors (nothing retained).
    virtual KTBatchNode* getBatchNode() { return m_pBatchNode; }
    /// The skins move into (or out of) the batch node's space at the next update.
    virtual void setBatchNode(KTBatchNode* batchNode);
    virtual std::string getName() { return m_strName; }
    virtual void setName(const std::string& name) { m_strName = name; }
    virtual KTTextureAtlas* getTextureAtlas() { return m_pAtlas; }
    virtual void setTextureAtlas(KTTextureAtlas* atlas) { m_pAtlas = atlas; }
    virtual KTBone* getParentBone() { return m_pParentBone; }
    /// Every bone takes the new outer bone. Refused (with a log line) when
    /// the bone belongs to this armature or to one that this armature shows.
    virtual void setParentBone(KTBone* parentBone);
    /// Whether match holds for this armature or one that shows it through
    /// its parent bone, at any depth. Scripts set these links one by one,
    /// so the walk stops at the first armature it meets twice.
    bool anyOuterArmature(const std::function<bool(KTArmature*)>& match);
    /// Whether target is this armature or is shown, at any depth, by the
    /// displays of its bones (current or not), which are what the draw,
    /// the colour cascade and the update walk.
    bool showsAtAnyDepth(KTArmature* target);
    /// Whether target is shown, at any depth, by the displays of bone.
    static bool boneShowsAtAnyDepth(KTBone* bone, KTArmature* target);
    virtual float getVersion() { return m_fVersion; }
    virtual void setVersion(float version) { m_fVersion = version; }
    /// The node transform changed since the last update.
    virtual bool getArmatureTransformDirty() { return m_bArmatureTransformDirty; }

private:
    /// The bone of that name, made with its parents first; bones whose
    /// parent chain loops (a malformed file) become top bones.
    KTBone* createBone(const char* boneName);
    /// Poses every bone at key frame 0 of the first movement.
    void poseAtFirstFrame();
    /// Draws the pending quads of m_pAtlas, when there is one, with the
    /// blend function.
    void flushPending(const ktBlendFunc& blend);
    /// The batch node of this armature or of the outermost one showing it, or null.
    KTBatchNode* chainBatchNode();
    /// Draws one bone's display, a skin straight into the frame's batch
    /// when toFrameBatch; false when the atlas cannot grow (the draw ends).
    bool drawBone(KTBone* bone, bool toFrameBatch);
    /// Appends the skin's quad to the frame's batch with blend; false when
    /// the batch cannot carry the armature's program or model-view.
    bool appendSkin(KTSkin* skin, const ktBlendFunc& blend);
    /// The particle systems that only point at this armature let go of it.
    void releaseParticleParents();
    /// Appends bone (retained) to the top bones.
    void addTopBone(KTBone* bone);
    /// Takes bone's first entry out of the top bones and releases it.
    void removeTopBone(KTBone* bone);
    /// Releases every top bone.
    void clearTopBones();
    /// Updates the bones in m_updateOrder, taken again first when stale.
    void updateBones(float dt);
    /// Takes m_updateOrder again when a child list or the top bones changed
    /// since it was taken; whether it did.
    bool refreshUpdateOrder();
    /// The armature whose bone shows this one, or null.
    KTArmature* outerArmature();
    /// Sets flag for a walk over the bones and their displays; false (with
    /// a log line) when that walk is already under way, which only armatures
    /// showing each other in a loop can cause.
    bool enterWalk(bool& flag, const char* walk);

    /// Retained.
    KTArmatureData* m_pArmatureData = nullptr;
    KTBatchNode* m_pBatchNode = nullptr;
    std::string m_strName;
    KTTextureAtlas* m_pAtlas = nullptr;
    KTBone* m_pParentBone = nullptr;
    float m_fVersion = 0;
    bool m_bArmatureTransformDirty = true;
    KTDictionary* m_pBoneDic = nullptr;
    /// Retained bones without a parent bone.
    std::vector<KTBone*> m_topBones;
    /// The top bones' subtrees as update walks them, taken at
    /// m_updateOrderGeneration: a flat walk can ask for bones ahead, which
    /// a walk down the child lists cannot.
    std::vector<KTBone*> m_updateOrder;
    unsigned int m_updateOrderGeneration = 0;
    ktBlendFunc m_tBlendFunc = {1, 771}; // GL_ONE, GL_ONE_MINUS_SRC_ALPHA
    KTPoint m_tOffsetPoint;
    KTArmatureAnimation* m_pAnimation = nullptr;
    KTDictionary* m_pTextureAtlasDic = nullptr;
    /// Bones being created by createBone, to catch parent chains that loop.
    std::set<std::string> m_bonesInCreation;
    bool m_bUpdating = false;
    bool m_bDrawing = false;
};

} // namespace kite::extension
