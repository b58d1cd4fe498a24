/*
 * An instant action that swaps the frame shown by its target sprite when update() runs. The frame
 * is retained by the init method and released by the destructor, so it outlives the caller's own
 * reference; a copy runs the same init and holds a reference of its own.
 */
#include "kite/editor-support/builder/KTBSetSpriteFrame.h"

#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/sprite_nodes/KTSpriteFrame.h"

namespace kite::extension {

KTBSetSpriteFrame* KTBSetSpriteFrame::create(KTSpriteFrame* pSpriteFrame)
{
    auto* pAction = new KTBSetSpriteFrame();
    return ktAutoreleasedIf(pAction, pAction->initWithSpriteFrame(pSpriteFrame));
}

KTBSetSpriteFrame::~KTBSetSpriteFrame()
{
    if (m_pSpriteFrame != nullptr)
        m_pSpriteFrame->release();
}

bool KTBSetSpriteFrame::initWithSpriteFrame(KTSpriteFrame* pSpriteFrame)
{
    ktAssignRetained(m_pSpriteFrame, pSpriteFrame);
    return true;
}

KTObject* KTBSetSpriteFrame::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTBSetSpriteFrame> copy(pZone);
    KTActionInstant::copyWithZone(copy.zone());
    copy->initWithSpriteFrame(m_pSpriteFrame);
    return copy.get();
}

void KTBSetSpriteFrame::update(float)
{
    // When ktSpriteTargetOf() gives null for the target, the frame is left unapplied and the
    // action simply passes.
    if (KTSprite* pSprite = ktSpriteTargetOf(m_pTarget, "KTBSetSpriteFrame"))
        pSprite->setDisplayFrame(m_pSpriteFrame);
}

} // namespace kite::extension
