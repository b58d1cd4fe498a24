#pragma once
// One bone of an armature: its definition, its current pose as the tween
// writes it (relative to the bind pose from data version 0.3 on), its place
// in the bone tree and the displays it can show. Every bone is a scene-graph
// child of its armature, which draws it; the bone tree is kept apart, in
// each bone's own list of child bones, so that the scene graph never visits
// a bone twice.

#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/SlabAllocator.h"
#include "kite/core/objects/ktPrefetch.h"
#include "kite/editor-support/studio/armature/KTDisplayData.h"
#include "kite/editor-support/studio/armature/KTFrameData.h"

#include <string>
#include <vector>

namespace kite::extension {

class KTArmature;
class KTBoneData;
class KTDecorativeDisplay;
class KTDisplayData;
class KTDisplayManager;
class KTTween;

class KTBone : public KTNode
{
public:
    // Every frame walks these by the thousand.
    KT_SLAB_ALLOCATED(KTBone)

    /// Autoreleased.
    static KTBone* create();
    static KTBone* create(const char* name);

    KTBone();
    ~KTBone() override;

    bool init() override;
    /// False (with a log line) while the object has not been through init.
    bool isReadyFor(const char* operation) const;
    /// Fresh tween, tween data, display manager and empty bone data; name
    /// kept when null.
    virtual bool init(const char* name);

    /// Composes the pose into the bone-to-armature transform when it
    /// changed, refreshes the display, then updates the child bones.
    void update(float dt) override;
    /// update's own part, without the child bones, which read whether the
    /// transform changed in it.
    void updatePose(float dt);
    /// Appends this bone, then its subtree, in the order update walks them.
    void appendSubtree(std::vector<KTBone*>& order);
    /// Counts the changes to any bone's child list, so that an order taken
    /// by appendSubtree is known to be stale.
    static unsigned int treeGeneration();
    /// Marks every order taken by appendSubtree stale.
    static void treeChanged();
    /// Asks the memory for the fields update reads, ahead of the update.
    void prefetchForUpdate() const
    {
        prefetchRange(&m_pParent, reinterpret_cast<const char*>(&m_tTweenData) + kPoseBytes);
    }
    /// Asks the memory for the shown display's fields that update and the
    /// draw after it read, once the bone's own fields have arrived.
    void prefetchDisplayForUpdate() const;
    /// Asks the memory for the fields the armature's draw reads (the skin
    /// composes its transform from the bone's there).
    void prefetchForDraw() const { prefetchRange(&m_pShownDisplay, &m_tWorldTransform + 1); }
    /// Asks the memory for the shown skin's quad and transform, once the
    /// bone's own fields have arrived.
    void prefetchShownSkin() const;

    // The bone tree.
    /// Appends child (retained) once and makes this bone its parent bone.
    /// Refused (with a log line) for this bone or one above it: the tree
    /// walks would never end.
    void addChildBone(KTBone* child);
    /// Whether bone is this one or below it in the bone tree, at any depth.
    bool hasInSubtree(const KTBone* bone) const;
    /// Detaches child and takes its display off; with recursion the child's
    /// own child bones first, down the whole subtree.
    void removeChildBone(KTBone* child, bool recursion);
    /// The parent bone's removeChildBone of this bone; a top bone with
    /// recursion detaches its subtree.
    void removeFromParent(bool recursion);
    using KTNode::removeFromParent;
    /// Not retained.
    void setParentBone(KTBone* parent) { m_pParentBone = parent; }
    KTBone* getParentBone() const { return m_pParentBone; }
    /// The child bones (retained), null before the first addChildBone.
    KTArray* getChildBones() const { return m_pChildBones; }

    // Displays, forwarded to the display manager.
    void addDisplay(KTDisplayData* displayData, int index);
    void addDisplay(KTNode* display, int index);
    void removeDisplay(int index);
    void changeDisplayWithIndex(int index, bool force);
    /// The shown display, its type and its entry in the display list, as
    /// the display manager last told.
    KTNode* getDisplayRenderNode() { return m_pShownDisplay; }
    int getDisplayRenderNodeType() { return m_iShownDisplayType; }
    KTDecorativeDisplay* getShownDecorativeDisplay() const { return m_pShownDecoDisplay; }
    /// Called by the bone's display manager when it shows another display.
    void setShownDisplay(KTNode* display, int type, KTDecorativeDisplay* decoDisplay);

    // Colour: the display shows the bone's displayed colour and opacity
    // times the tween's channels.
    void setColor(const ktColor3B& color) override;
    void setOpacity(GLubyte opacity) override;
    void updateDisplayedColor(const ktColor3B& parentColor) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    void updateColor();

    /// The tween's z order (plus the bind pose's from data version 0.3 on).
    void updateZOrder();
    /// Reorders the armature's children only when z changes.
    void setZOrder(int z) override;

    // Not virtual, nor are nodeToArmatureTransform and applyParentTransform:
    // every bone's update calls them each frame, and a virtual call would
    // read the bone's class from a line the update has no other use for.
    void setTransformDirty(bool dirty) { m_bBoneTransformDirty = dirty; }
    bool isTransformDirty() const { return m_bBoneTransformDirty; }
    /// Marks the blend function changed when it differs.
    virtual void setBlendFunc(const ktBlendFunc& blendFunc);
    virtual ktBlendFunc getBlendFunc() { return m_tBlendFunc; }
    virtual void setBlendDirty(bool dirty) { m_bBlendDirty = dirty; }
    virtual bool isBlendDirty() { return m_bBlendDirty; }

    /// Bone space to armature space.
    KTAffineTransform nodeToArmatureTransform() const { return m_tWorldTransform; }
    KTAffineTransform nodeToWorldTransform() override;
    /// The contours of the current display, or null.
    virtual KTArray* getColliderBodyList();

    virtual KTBoneData* getBoneData() { return m_pBoneData; }
    /// Retained; takes its name and z order and rebuilds the displays.
    virtual void setBoneData(KTBoneData* boneData);
    virtual KTArmature* getArmature() { return m_pArmature; }
    /// Not retained; takes the armature's animation, data version and outer
    /// bone. Refused (with a log line) for an armature this bone shows.
    virtual void setArmature(KTArmature* armature);
    /// Whether armature is shown by this bone or by an armature this bone
    /// shows, at any depth.
    bool showsAtAnyDepth(KTArmature* armature);
    virtual KTArmature* getChildArmature() { return m_pChildArmature; }
    /// Retained: the nested armature this bone shows. Refused (with a log
    /// line) for the bone's own armature or one that shows it.
    virtual void setChildArmature(KTArmature* armature);
    virtual KTDisplayManager* getDisplayManager() { return m_pDisplayManager; }
    /// Retains manager; null and a manager not made for this bone are refused.
    virtual void setDisplayManager(KTDisplayManager* manager);
    virtual bool getIgnoreMovementBoneData() { return m_bIgnoreMovementBoneData; }
    virtual void setIgnoreMovementBoneData(bool ignore) { m_bIgnoreMovementBoneData = ignore; }
    /// Composes parent's world pose into the world info.
    void applyParentTransform(KTBone* parent);
    virtual KTFrameData* getTweenData() { return &m_tTweenData; }
    virtual std::string getName() { return m_strName; }
    virtual void setName(const std::string& name) { m_strName = name; }
    virtual KTBaseData* getWorldInfo() { return &m_tWorldInfo; }
    KTTween* getTween() const { return m_pTween; }

private:
    /// Whether parent (may be null) changed its transform in this walk, or
    /// is marked to.
    static bool transformChanges(const KTBone* parent);
    /// The leading bytes of a pose record that hold its pose.
    static constexpr int kPoseBytes = 96;

    /// removeChildBone with recursion of every child bone.
    void removeAllChildBones();

    // What every update and draw reads comes first, together, then the two
    // pose records (their fields lead each record), then the rest.
    /// Retained.
    KTBoneData* m_pBoneData = nullptr;
    /// Not retained.
    KTArmature* m_pArmature = nullptr;
    /// Not retained.
    KTBone* m_pParentBone = nullptr;
    /// Retained child bones; null until the first addChildBone.
    KTArray* m_pChildBones = nullptr;
    /// Not retained: when the armature is the display of an outer bone.
    KTBone* m_pArmatureParentBone = nullptr;
    /// The manager's render node (not retained: the manager holds it), its
    /// display type and its entry, kept here so that a frame need not read
    /// the manager.
    KTNode* m_pShownDisplay = nullptr;
    KTDecorativeDisplay* m_pShownDecoDisplay = nullptr;
    int m_iShownDisplayType = KT_DISPLAY_MAX;
    float m_fDataVersion = 0;
    ktBlendFunc m_tBlendFunc = {1, 771}; // GL_ONE, GL_ONE_MINUS_SRC_ALPHA
    bool m_bBoneTransformDirty = true;
    bool m_bBlendDirty = false;
    /// Whether the last updatePose recomposed the transform: the child bones
    /// updated after it recompose theirs too.
    bool m_bTransformChanged = false;
    KTAffineTransform m_tWorldTransform = KTAffineTransformIdentity;
    /// The composed pose in armature space, inside the bone.
    KTBaseData m_tWorldInfo;
    /// The pose the tween writes, inside the bone.
    KTFrameData m_tTweenData;

    /// Retained.
    KTArmature* m_pChildArmature = nullptr;
    /// Retained; set by init, never null after it.
    KTDisplayManager* m_pDisplayManager = nullptr;
    bool m_bIgnoreMovementBoneData = false;
    /// Owned.
    KTTween* m_pTween = nullptr;
    std::string m_strName;
};

} // namespace kite::extension
