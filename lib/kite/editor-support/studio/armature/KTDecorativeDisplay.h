#pragma once
// One display of a bone: its node, the display data it was built from and
// the collision contours of a sprite display.

#include "kite/core/objects/KTObject.h"
#include "kite/core/objects/SlabAllocator.h"

namespace kite {
class KTNode;
}

namespace kite::extension {

class KTColliderDetector;
class KTDisplayData;

class KTDecorativeDisplay : public KTObject
{
public:
    // Every frame walks these by the thousand.
    KT_SLAB_ALLOCATED(KTDecorativeDisplay)

    /// Autoreleased.
    static KTDecorativeDisplay* create();
    KTDecorativeDisplay() = default;
    ~KTDecorativeDisplay() override;

    virtual bool init() { return true; }

    // Each setter retains the new object and releases the old one.
    virtual KTNode* getDisplay() { return m_pDisplay; }
    virtual void setDisplay(KTNode* display);
    virtual KTDisplayData* getDisplayData() { return m_pDisplayData; }
    virtual void setDisplayData(KTDisplayData* data);
    virtual KTColliderDetector* getColliderDetector() { return m_pColliderDetector; }
    virtual void setColliderDetector(KTColliderDetector* detector);

    /// Whether any display holds a collider detector: without one, a bone's
    /// update has nothing to move and need not read its display's entry.
    static bool anyHoldsColliderDetector() { return s_uHoldingDetectors != 0; }

private:
    /// Displays holding a detector (main thread only, as the displays).
    static unsigned int s_uHoldingDetectors;

    KTNode* m_pDisplay = nullptr;
    KTDisplayData* m_pDisplayData = nullptr;
    KTColliderDetector* m_pColliderDetector = nullptr;
};

} // namespace kite::extension
