/*
 * Moves a target node against the motion of another node, so that the other one stays in the
 * middle of the screen. initWithTarget() turns the world rectangle into limits for the target's
 * position, step() applies them, and isDone() watches the followed node. That node is used without
 * a null check, so a successful init must come before step() or isDone().
 */
#include "kite/core/actions/KTFollow.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTPointExtension.h"
#include "kite/core/platform/ios/KTCommon.h"

namespace kite {

KTFollow* KTFollow::create(KTNode* pFollowedNode, const KTRect& rect)
{
    auto* pFollow = new KTFollow();
    return ktAutoreleasedIf(pFollow, pFollow->initWithTarget(pFollowedNode, rect));
}

KTFollow::~KTFollow()
{
    if (m_pobFollowedNode != nullptr)
        m_pobFollowedNode->release();
}

bool KTFollow::initWithTarget(KTNode* pFollowedNode, const KTRect& rect)
{
    if (pFollowedNode == nullptr) {
        KTLog("KTFollow: needs a node to follow");
        return false;
    }
    ktAssignRetained(m_pobFollowedNode, pFollowedNode);
    m_tWorldRect = rect;
    m_bBoundarySet = !rect.equals(KTRectZero);
    m_bBoundaryFullyCovered = false;

    // The size is taken once: a later change of the window reaches only actions initialised
    // afterwards, copies included.
    const KTSize winSize = KTDirector::sharedDirector()->getWinSize();
    m_obFullScreenSize = KTPoint(winSize.width, winSize.height);
    m_obHalfScreenSize = m_obFullScreenSize * 0.5f;

    if (m_bBoundarySet) {
        // The target moves opposite to the view, so the far edge gives the lower limit. With a 480
        // wide screen and a rectangle from x 0 to 1000, left is -(1000 - 480) = -520 and right is
        // 0.
        m_fLeftBoundary = -((rect.origin.x + rect.size.width) - m_obFullScreenSize.x);
        m_fRightBoundary = -rect.origin.x;
        m_fTopBoundary = -rect.origin.y;
        m_fBottomBoundary = -((rect.origin.y + rect.size.height) - m_obFullScreenSize.y);

        // A rectangle narrower (or lower) than the screen: stay in its middle.
        if (m_fRightBoundary < m_fLeftBoundary)
            m_fRightBoundary = m_fLeftBoundary = (m_fLeftBoundary + m_fRightBoundary) / 2;
        if (m_fTopBoundary < m_fBottomBoundary)
            m_fTopBoundary = m_fBottomBoundary = (m_fTopBoundary + m_fBottomBoundary) / 2;
        if (m_fTopBoundary == m_fBottomBoundary && m_fLeftBoundary == m_fRightBoundary)
            m_bBoundaryFullyCovered = true;
    }
    return true;
}

KTObject* KTFollow::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTFollow> copy(pZone);
    KTAction::copyWithZone(copy.zone());
    copy->initWithTarget(m_pobFollowedNode, m_tWorldRect);
    // setBoudarySet() may have changed the flag since init, which derives it from the rectangle
    // alone, so it is carried over separately.
    copy->m_bBoundarySet = m_bBoundarySet;
    return copy.get();
}

void KTFollow::step(float)
{
    if (m_pTarget == nullptr)
        return;
    // On a half screen of (240, 160), a followed node at (300, 200) puts the target at (-60, -40).
    const KTPoint p = m_obHalfScreenSize - m_pobFollowedNode->getPosition();
    if (!m_bBoundarySet) {
        m_pTarget->setPosition(p);
    } else if (!m_bBoundaryFullyCovered) {
        m_pTarget->setPosition(KTPoint(clampf(p.x, m_fLeftBoundary, m_fRightBoundary),
                                       clampf(p.y, m_fBottomBoundary, m_fTopBoundary)));
    }
}

bool KTFollow::isDone()
{
    return !m_pobFollowedNode->isRunning();
}

void KTFollow::stop()
{
    m_pTarget = nullptr;
}

} // namespace kite
