#pragma once
// The displays of one bone, by display index, and the one currently shown
// (its render node, which the armature draws). Index -1 shows nothing.

#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/KTObject.h"
#include "kite/core/objects/SlabAllocator.h"

namespace kite {
class KTArray;
class KTNode;
} // namespace kite

namespace kite::extension {

class KTBone;
class KTBoneData;
class KTDecorativeDisplay;
class KTDisplayData;

class KTDisplayManager : public KTObject
{
public:
    // Every frame walks these by the thousand.
    KT_SLAB_ALLOCATED(KTDisplayManager)

    /// Autoreleased.
    static KTDisplayManager* create(KTBone* bone);
    KTDisplayManager() = default;
    ~KTDisplayManager() override;

    /// The bone's displays, from its bone data.
    bool init(KTBone* bone);
    /// False (with a log line) while the object has not been through init.
    bool isReadyFor(const char* operation) const;
    /// Rebuilds the list from boneData's displays (empty for null).
    virtual void initDisplayList(KTBoneData* boneData);

    /// Builds the display of data at index (appended when index is outside
    /// the list); replacing the shown display shows the new one at once.
    void addDisplay(KTDisplayData* displayData, int index);
    /// The same with a ready node: a KTSkin, a KTParticleSystemQuad, a
    /// KTArmature or any other node (drawn with the bone's transform).
    void addDisplay(KTNode* display, int index);
    void removeDisplay(int index);
    /// Shows the display at index (-1 hides the bone); force keeps key
    /// frames from changing it until a call without force.
    void changeDisplayWithIndex(int index, bool force);

    virtual void setCurrentDecorativeDisplay(KTDecorativeDisplay* decoDisplay);
    virtual KTDecorativeDisplay* getCurrentDecorativeDisplay() { return m_pCurrentDecoDisplay; }
    /// Null outside the list.
    virtual KTDecorativeDisplay* getDecorativeDisplayByIndex(int index);
    KTArray* getDecorativeDisplayList() const { return m_pDecoDisplayList; }

    /// The bone of init (not retained); null before it.
    KTBone* getBone() const { return m_pBone; }
    KTNode* getDisplayRenderNode() const { return m_pDisplayRenderNode; }
    int getDisplayRenderNodeType() const { return m_iDisplayType; }
    int getCurrentDisplayIndex() const { return m_iCurrentIndex; }

    /// Ignored while nothing is shown.
    virtual void setVisible(bool visible);
    virtual bool isVisible() { return m_bVisible; }

    /// Whether the shown sprite display covers the world point.
    virtual bool containPoint(KTPoint& point);
    virtual bool containPoint(float x, float y);

    virtual bool getForceChangeDisplay() { return m_bForceChangeDisplay; }
    virtual void setForceChangeDisplay(bool force) { m_bForceChangeDisplay = force; }

    // Those of the render node, zero while nothing is shown.
    KTSize getContentSize();
    KTRect getBoundingBox();
    KTPoint getAnchorPoint();
    KTPoint getAnchorPointInPoints();

private:
    /// The entry at index, or a new one appended when index is outside.
    KTDecorativeDisplay* displayForIndex(int index);
    /// Shows the new display at once when it replaced the shown one.
    void reshowIfCurrent(int index);
    /// The bone keeps its own copy of the render node and its type (every
    /// update and draw reads them): given it when this is its manager.
    void showOnBone();
    /// Takes the render node out of the scene (or off the armature it only
    /// points at) and lets it go.
    void dropRenderNode();

    /// Retained KTDecorativeDisplay list.
    KTArray* m_pDecoDisplayList = nullptr;
    /// Retained.
    KTNode* m_pDisplayRenderNode = nullptr;
    int m_iDisplayType = 3;
    /// Not retained: an entry of the list.
    KTDecorativeDisplay* m_pCurrentDecoDisplay = nullptr;
    int m_iCurrentIndex = -1;
    bool m_bForceChangeDisplay = false;
    bool m_bVisible = true;
    /// Not retained: the owner.
    KTBone* m_pBone = nullptr;
};

} // namespace kite::extension
