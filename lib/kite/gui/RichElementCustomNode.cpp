/*
 * Wraps a node as a rich text element, holding a reference to it from init until the element is
 * destroyed.
 */
#include "kite/gui/RichElementCustomNode.h"

#include "kite/core/nodes/KTNode.h"

namespace kite::ui {

RichElementCustomNode* RichElementCustomNode::create(int tag, const ktColor3B& color, GLubyte opacity,
                                                     KTNode* customNode)
{
    auto* element = new RichElementCustomNode();
    return ktAutoreleasedIf(element, element->init(tag, color, opacity, customNode));
}

RichElementCustomNode::~RichElementCustomNode()
{
    if (m_customNode != nullptr)
        m_customNode->release();
}

bool RichElementCustomNode::init(int tag, const ktColor3B& color, GLubyte opacity, KTNode* customNode)
{
    RichElement::init(tag, color, opacity);
    // Null is accepted and init still succeeds, so the destructor has to check before it releases.
    ktAssignRetained(m_customNode, customNode);
    return true;
}

} // namespace kite::ui
