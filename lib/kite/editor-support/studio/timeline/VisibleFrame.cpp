/*
 * Applies the stored visibility to the node when this key frame is entered; the next frame is
 * ignored, so nothing is blended.
 */
#include "kite/editor-support/studio/timeline/VisibleFrame.h"

#include "kite/core/nodes/KTNode.h"

namespace studio::timeline {

VisibleFrame* VisibleFrame::create()
{
    return createKind<VisibleFrame>();
}

void VisibleFrame::onEnter(Frame*)
{
    if (m_node != nullptr)
        m_node->setVisible(m_visible);
}

Frame* VisibleFrame::clone()
{
    VisibleFrame* frame = create();
    frame->cloneProperty(this);
    frame->m_visible = m_visible;
    return frame;
}

} // namespace studio::timeline
