/*
 * Pairs one retain in the constructor with one release in the destructor, skipping both for null.
 */
#include "kite/editor-support/skeleton/KTDBNode.h"

#include "kite/core/nodes/KTNode.h"

namespace skeleton {

KTDBNode::KTDBNode(kite::KTNode* node) : m_pNode(node)
{
    if (m_pNode != nullptr)
        m_pNode->retain();
}

KTDBNode::~KTDBNode()
{
    if (m_pNode != nullptr)
        m_pNode->release();
}

} // namespace skeleton
