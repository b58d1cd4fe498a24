/*
 * Sets opacity and colour on entry and, for a tweened frame, stores the differences to the next
 * key frame, which apply then scales by the percent. onEnter must therefore come before apply.
 */
#include "kite/editor-support/studio/timeline/ColorFrame.h"

#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTSaturate.h"

namespace studio::timeline {
namespace {

/// from + between × percent truncated to a byte; the percent comes from
/// scripts too, so the value may lie anywhere.
unsigned char tweenChannel(unsigned char from, int between, float percent)
{
    // From 200 to 50 the difference is -150; at percent 0.25 that gives 162.5, stored as 162.
    return static_cast<unsigned char>(kite::ktSaturate<int>(from + between * percent));
}

} // namespace

ColorFrame* ColorFrame::create()
{
    return createKind<ColorFrame>();
}

void ColorFrame::onEnter(Frame* nextFrame)
{
    if (m_node == nullptr)
        return;
    m_node->setOpacity(m_alpha);
    m_node->setColor(m_color);
    if (m_tween) {
        const auto* next = dynamic_cast<const ColorFrame*>(nextFrame);
        // A next frame of another kind is replaced by this one, so all differences become 0 and
        // apply leaves the node alone.
        const ColorFrame* to = next != nullptr ? next : this;
        m_betweenAlpha = to->m_alpha - m_alpha;
        m_betweenRed = to->m_color.r - m_color.r;
        m_betweenGreen = to->m_color.g - m_color.g;
        m_betweenBlue = to->m_color.b - m_color.b;
    }
}

void ColorFrame::apply(float percent)
{
    // With no difference in any channel the values set by onEnter still hold, so the node is not
    // touched on each step.
    if (m_node == nullptr || !m_tween ||
        (m_betweenAlpha == 0 && m_betweenRed == 0 && m_betweenGreen == 0 && m_betweenBlue == 0))
        return;
    m_node->setOpacity(tweenChannel(m_alpha, m_betweenAlpha, percent));
    m_node->setColor(kite::ktColor3B{tweenChannel(m_color.r, m_betweenRed, percent),
                                     tweenChannel(m_color.g, m_betweenGreen, percent),
                                     tweenChannel(m_color.b, m_betweenBlue, percent)});
}

Frame* ColorFrame::clone()
{
    ColorFrame* frame = create();
    frame->cloneProperty(this);
    frame->m_alpha = m_alpha;
    frame->m_color = m_color;
    return frame;
}

} // namespace studio::timeline
