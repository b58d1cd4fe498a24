/*
 * Sets a pair of values on entry and tweens both towards the next key frame, writing through the
 * virtual setOnNode so that a subclass can send them to other node properties.
 */
#include "kite/editor-support/studio/timeline/SkewFrame.h"

#include "kite/core/nodes/KTNode.h"

namespace studio::timeline {

SkewFrame* SkewFrame::create()
{
    return createKind<SkewFrame>();
}

void SkewFrame::onEnter(Frame* nextFrame)
{
    if (m_node == nullptr)
        return;
    setOnNode(m_skewX, m_skewY);
    if (m_tween) {
        // A RotationSkewFrame passes this cast too, as it derives from SkewFrame.
        const auto* next = dynamic_cast<const SkewFrame*>(nextFrame);
        m_betweenSkewX = next != nullptr ? next->m_skewX - m_skewX : 0;
        m_betweenSkewY = next != nullptr ? next->m_skewY - m_skewY : 0;
    }
}

void SkewFrame::apply(float percent)
{
    if (m_node == nullptr || !m_tween || (m_betweenSkewX == 0 && m_betweenSkewY == 0))
        return;
    setOnNode(m_skewX + m_betweenSkewX * percent, m_skewY + m_betweenSkewY * percent);
}

Frame* SkewFrame::clone()
{
    SkewFrame* frame = create();
    // The differences are not copied; the clone works out its own when it is entered with tweening
    // on.
    frame->cloneValues(this);
    return frame;
}

void SkewFrame::setOnNode(float x, float y)
{
    m_node->setSkewX(x);
    m_node->setSkewY(y);
}

void SkewFrame::cloneValues(const SkewFrame* source)
{
    cloneProperty(source);
    m_skewX = source->m_skewX;
    m_skewY = source->m_skewY;
}

} // namespace studio::timeline
