/*
 * Ties a node's lifetime to a touch record and finds the record's touch again by id. No touch
 * pointer is kept, so the lookup works on whichever set the caller passes in.
 */
#include "kite/core/nodes/KTTouchTargetNode.h"

#include "kite/core/director/KTTouch.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTSet.h"

namespace kite {

KTTouchTargetNode* KTTouchTargetNode::create(KTNode* node)
{
    KTTouchTargetNode* pRecord = new KTTouchTargetNode();
    return ktAutoreleasedIf(pRecord, pRecord->initWithNode(node));
}

KTTouch* KTTouchTargetNode::findTouchFromTouchesSet(KTSet* touches, int touchId)
{
    if (touches == nullptr)
        return nullptr;
    for (KTObject* pObject : *touches) {
        // The cast is unchecked, so the set may hold nothing but KTTouch objects.
        KTTouch* pTouch = static_cast<KTTouch*>(pObject);
        if (pTouch != nullptr && pTouch->getID() == touchId)
            return pTouch;
    }
    return nullptr;
}

KTTouchTargetNode::~KTTouchTargetNode()
{
    if (m_pNode != nullptr)
        m_pNode->release();
}

bool KTTouchTargetNode::initWithNode(KTNode* node)
{
    if (node == nullptr)
        return false;
    // Retaining before the release below keeps the node alive when it is already the held one and
    // this record owns its last reference.
    node->retain();
    if (m_pNode != nullptr)
        m_pNode->release();
    m_pNode = node;
    m_nTouchMode = node->getTouchMode();
    return true;
}

KTTouch* KTTouchTargetNode::findTouch(KTSet* touches) const
{
    return findTouchFromTouchesSet(touches, m_nTouchId);
}

} // namespace kite
