/*
 * Holds what the key-frame kinds share: the retained node, the way of an event through the
 * timeline to its action, and the copying of common values.
 */
#include "kite/editor-support/studio/timeline/Frame.h"

#include "kite/core/nodes/KTNode.h"
#include "kite/editor-support/studio/timeline/ActionTimeline.h"
#include "kite/editor-support/studio/timeline/Timeline.h"

namespace studio::timeline {

Frame::~Frame()
{
    if (m_node != nullptr)
        m_node->release();
}

void Frame::setNode(kite::KTNode* node)
{
    kite::ktAssignRetained(m_node, node);
}

void Frame::apply(float)
{
}

void Frame::emitEvent()
{
    if (m_timeline == nullptr)
        return;
    if (ActionTimeline* action = m_timeline->getActionTimeline())
        action->emitFrameEvent(this);
}

// Timeline and node are left out, so a clone starts unbound.
void Frame::cloneProperty(const Frame* source)
{
    m_frameIndex = source->m_frameIndex;
    m_tween = source->m_tween;
}

} // namespace studio::timeline
