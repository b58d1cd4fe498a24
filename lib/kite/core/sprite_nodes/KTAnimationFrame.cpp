/*
 * Keeps a sprite frame and an optional dictionary alive for as long as the animation frame refers
 * to them. Assignments, including those from initWithSpriteFrame, go through setters that take a
 * reference, and the destructor drops what is still held.
 */
#include "kite/core/sprite_nodes/KTAnimationFrame.h"

#include "kite/core/objects/KTDictionary.h"
#include "kite/core/sprite_nodes/KTSpriteFrame.h"

namespace kite {

KTAnimationFrame::~KTAnimationFrame()
{
    if (m_pSpriteFrame != nullptr)
        m_pSpriteFrame->release();
    if (m_pUserInfo != nullptr)
        m_pUserInfo->release();
}

bool KTAnimationFrame::initWithSpriteFrame(KTSpriteFrame* spriteFrame, float delayUnits, KTDictionary* userInfo)
{
    setSpriteFrame(spriteFrame);
    setDelayUnits(delayUnits);
    setUserInfo(userInfo);
    return true;
}

KTObject* KTAnimationFrame::copyWithZone(KTZone*)
{
    auto* pCopy = new KTAnimationFrame();
    // A null field stays null in the copy. The static_cast relies on copy() returning an object of
    // the same class.
    auto* pFrame = m_pSpriteFrame == nullptr ? nullptr : static_cast<KTSpriteFrame*>(m_pSpriteFrame->copy());
    auto* pInfo = m_pUserInfo == nullptr ? nullptr : static_cast<KTDictionary*>(m_pUserInfo->copy());
    pCopy->initWithSpriteFrame(pFrame, m_fDelayUnits, pInfo);
    // The copies' first references go to the pool: the new frame is their only owner.
    if (pFrame != nullptr)
        pFrame->autorelease();
    if (pInfo != nullptr)
        pInfo->autorelease();
    return pCopy;
}

void KTAnimationFrame::setSpriteFrame(KTSpriteFrame* pSpriteFrame)
{
    // Setting the object already held changes nothing, so its only reference is never dropped
    // midway.
    if (pSpriteFrame != m_pSpriteFrame)
        ktAssignRetained(m_pSpriteFrame, pSpriteFrame);
}

void KTAnimationFrame::setUserInfo(KTDictionary* pUserInfo)
{
    if (pUserInfo != m_pUserInfo)
        ktAssignRetained(m_pUserInfo, pUserInfo);
}

} // namespace kite
