/*
 * Holds a bone display's node, data and collider detector as retained references, and keeps count
 * of the displays that have a detector.
 */
#include "kite/editor-support/studio/armature/KTDecorativeDisplay.h"

#include "kite/core/nodes/KTNode.h"
#include "kite/editor-support/studio/armature/KTColliderDetector.h"
#include "kite/editor-support/studio/armature/KTDisplayData.h"

namespace kite::extension {

KTDecorativeDisplay* KTDecorativeDisplay::create()
{
    auto* display = new KTDecorativeDisplay();
    return ktAutoreleasedIf(display, display->init());
}

unsigned int KTDecorativeDisplay::s_uHoldingDetectors = 0;

KTDecorativeDisplay::~KTDecorativeDisplay()
{
    ktAssignRetained(m_pDisplay, static_cast<KTNode*>(nullptr));
    ktAssignRetained(m_pDisplayData, static_cast<KTDisplayData*>(nullptr));
    // Going through the setter lets the count drop when a display dies with a detector; no
    // override runs from a destructor.
    KTDecorativeDisplay::setColliderDetector(nullptr);
}

void KTDecorativeDisplay::setDisplay(KTNode* display)
{
    ktAssignRetained(m_pDisplay, display);
}

void KTDecorativeDisplay::setDisplayData(KTDisplayData* data)
{
    ktAssignRetained(m_pDisplayData, data);
}

void KTDecorativeDisplay::setColliderDetector(KTColliderDetector* detector)
{
    // Only a change between empty and filled counts, so replacing one detector by another leaves
    // the number as it is.
    if (detector != nullptr && m_pColliderDetector == nullptr)
        ++s_uHoldingDetectors;
    else if (detector == nullptr && m_pColliderDetector != nullptr)
        --s_uHoldingDetectors;
    ktAssignRetained(m_pColliderDetector, detector);
}

} // namespace kite::extension
