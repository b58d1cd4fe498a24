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

KTDecorativeDisplay::~KTDecorativeDisplay()
{
    ktAssignRetained(m_pDisplay, static_cast<KTNode*>(nullptr));
    ktAssignRetained(m_pDisplayData, static_cast<KTDisplayData*>(nullptr));
    ktAssignRetained(m_pColliderDetector, static_cast<KTColliderDetector*>(nullptr));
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
    ktAssignRetained(m_pColliderDetector, detector);
}

} // namespace kite::extension
