/*
 * Keeps a list of records beside the base class's child list, one for each child added with a
 * ratio, and uses it to place those children before the base class visits them. The path is
 * addChild, which makes the record and links the child, then visit, which reads the records. Both
 * remove methods drop records before the base class lets go of children, because a record does not
 * keep its child alive.
 */
#include "kite/core/nodes/KTParallaxNode.h"

#include "kite/core/nodes/KTPointObject.h"
#include "kite/core/objects/ktCArray.h"
#include "kite/core/platform/ios/KTCommon.h"

namespace kite {

KTParallaxNode* KTParallaxNode::create()
{
    KTParallaxNode* pRet = new KTParallaxNode();
    pRet->autorelease();
    return pRet;
}

// The last position starts at (-100, -100), so a first visit at (0, 0) counts as a move and places
// the children.
KTParallaxNode::KTParallaxNode() : m_pPointObjects(ktArrayNew(5)), m_tLastPosition(-100, -100) {}

KTParallaxNode::~KTParallaxNode()
{
    ktArrayFree(m_pPointObjects);
}

void KTParallaxNode::addChild(KTNode* child, unsigned int z, const KTPoint& ratio, const KTPoint& offset)
{
    if (child == nullptr) {
        KTLog("KTParallaxNode::addChild: the child is null");
        return;
    }
    KTPointObject* pObj = KTPointObject::create(ratio, offset);
    pObj->setChild(child);
    ktArrayAppendObjectWithResize(m_pPointObjects, pObj);

    child->setPosition(KTPoint(m_tPosition.x * ratio.x + offset.x, m_tPosition.y * ratio.y + offset.y));
    KTNode::addChild(child, static_cast<int>(z), child->getTag());
    // A refused child (it has a parent, or is this node or an ancestor) must
    // not stay in the records: they do not retain it.
    if (child->getParent() != this)
        ktArrayRemoveObject(m_pPointObjects, pObj);
}

void KTParallaxNode::addChild(KTNode* /*child*/, unsigned int /*z*/, int /*tag*/) {}

void KTParallaxNode::removeChild(KTNode* child, bool cleanup)
{
    for (unsigned int i = 0; i < m_pPointObjects->num; ++i) {
        auto* pObj = static_cast<KTPointObject*>(m_pPointObjects->arr[i]);
        if (child != nullptr && pObj->getChild() != nullptr && pObj->getChild()->isEqual(child)) {
            // The removal shifts the later records down, so the loop stops here; one call drops at
            // most one record.
            ktArrayRemoveObjectAtIndex(m_pPointObjects, i);
            break;
        }
    }
    KTNode::removeChild(child, cleanup);
}

void KTParallaxNode::removeAllChildrenWithCleanup(bool cleanup)
{
    ktArrayRemoveAllObjects(m_pPointObjects);
    KTNode::removeAllChildrenWithCleanup(cleanup);
}

KTPoint KTParallaxNode::absolutePosition()
{
    KTPoint pos = m_tPosition;
    for (KTNode* pNode = m_pParent; pNode != nullptr; pNode = pNode->getParent())
        pos = pos + pNode->getPosition();
    return pos;
}

void KTParallaxNode::visit()
{
    const KTPoint pos = absolutePosition();
    if (!pos.equals(m_tLastPosition)) {
        for (unsigned int i = 0; i < m_pPointObjects->num; ++i) {
            auto* pObj = static_cast<KTPointObject*>(m_pPointObjects->arr[i]);
            const KTPoint& ratio = pObj->getRatio();
            const KTPoint& offset = pObj->getOffset();
            // With pos.x 100, ratio 0.5 and offset 20, x becomes -100 + 50 + 20 = -30, which is 70
            // once pos is added back.
            pObj->getChild()->setPosition(
                KTPoint(-pos.x + pos.x * ratio.x + offset.x, -pos.y + pos.y * ratio.y + offset.y));
        }
        m_tLastPosition = pos;
    }
    KTNode::visit();
}

} // namespace kite
