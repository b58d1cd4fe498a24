/*
 * Draws a node and its subtree with the GL scissor box narrowed to a rectangle, then puts back the
 * scissor state it found. The work happens in visit: it saves the outer state, sets the box
 * through the view, cuts it with an outer box if one is active and lets the base class draw. The
 * quad batch is flushed on both sides, so quads are drawn under the scissor state they were queued
 * for.
 */
#include "kite/core/special_nodes/KTClippingRegionNode.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTEGLViewProtocol.h"
#include "kite/core/gl/KTQuadBatcher.h"

#include <algorithm>

namespace kite {

KTClippingRegionNode* KTClippingRegionNode::create()
{
    KTClippingRegionNode* node = new KTClippingRegionNode();
    node->autorelease();
    return node;
}

KTClippingRegionNode* KTClippingRegionNode::create(const KTRect& clippingRegion)
{
    KTClippingRegionNode* node = create();
    node->setClippingRegion(clippingRegion);
    return node;
}

void KTClippingRegionNode::setClippingRegion(const KTRect& clippingRegion)
{
    m_tClippingRegion = clippingRegion;
    setContentSize(clippingRegion.size);
}

void KTClippingRegionNode::visit()
{
    KTEGLViewProtocol* view = KTDirector::sharedDirector()->getOpenGLView();
    if (!m_bClippingEnabled || view == nullptr) {
        KTNode::visit();
        return;
    }
    ktFlushQuadBatch();
    const GLboolean outerEnabled = glIsEnabled(GL_SCISSOR_TEST);
    GLint outer[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, outer);

    // The scissor box is not affected by the node transform, so the region's size is multiplied by
    // the scales of this node and its ancestors.
    float scaleX = m_fScaleX;
    float scaleY = m_fScaleY;
    for (KTNode* ancestor = m_pParent; ancestor != nullptr; ancestor = ancestor->getParent()) {
        scaleX *= ancestor->getScaleX();
        scaleY *= ancestor->getScaleY();
    }
    const KTPoint origin = convertToWorldSpace(m_tClippingRegion.origin);
    view->setScissorInPoints(origin.x * m_fScaleX, origin.y * m_fScaleY,
                             std::max(0.0f, m_tClippingRegion.size.width * scaleX),
                             std::max(0.0f, m_tClippingRegion.size.height * scaleY));
    if (outerEnabled) {
        // Inside another region: only what both let through.
        GLint inner[4] = {0, 0, 0, 0};
        // Read back so that both boxes are in GL's own units. An outer box from 100 to 300 and an
        // inner one from 250 to 350 give left 250 and width 50; boxes that do not meet give size
        // 0, which lets nothing through.
        glGetIntegerv(GL_SCISSOR_BOX, inner);
        const GLint left = std::max(inner[0], outer[0]);
        const GLint bottom = std::max(inner[1], outer[1]);
        const GLint right = std::min(inner[0] + inner[2], outer[0] + outer[2]);
        const GLint top = std::min(inner[1] + inner[3], outer[1] + outer[3]);
        glScissor(left, bottom, std::max(0, right - left), std::max(0, top - bottom));
    }
    glEnable(GL_SCISSOR_TEST);

    KTNode::visit();

    ktFlushQuadBatch();
    if (outerEnabled)
        glScissor(outer[0], outer[1], outer[2], outer[3]);
    else
        glDisable(GL_SCISSOR_TEST);
}

} // namespace kite
