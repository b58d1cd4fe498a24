/*
 * Draws a node's children only where a separate stencil node draws, or only where it does not when
 * inverted. visit() decides between drawing plainly, drawing nothing and the clipped path, which
 * writes the stencil first and then draws the children against it. The stencil is no child: this
 * node retains it and passes enter, exit and visit calls on through forwardToStencil().
 */
#include "kite/core/special_nodes/KTClippingNode.h"

#include "kite/core/gl/KTDrawNode.h"
#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/nodes/KTLayerColor.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/special_nodes/KTStencilClip.h"

namespace kite {

namespace {

/// Gives the program to the node and its whole subtree.
void setProgramRecursively(KTNode* node, KTGLProgram* program)
{
    node->setShaderProgram(program);
    KTArray* children = node->getChildren();
    if (children == nullptr)
        return;
    for (unsigned int i = 0; i < children->count(); ++i)
        setProgramRecursively(static_cast<KTNode*>(children->objectAtIndex(i)), program);
}

} // namespace

KTClippingNode* KTClippingNode::create()
{
    return create(nullptr);
}

KTClippingNode* KTClippingNode::create(KTNode* pStencil)
{
    KTClippingNode* node = new KTClippingNode();
    if (!node->init(pStencil)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

// Fills with the colour everywhere the layer reaches except inside rect: the layer is the content,
// the rectangle is the stencil, and the clip is inverted. A rect at (10, 20) sized 30 by 40 gives
// the corners (40, 20), (40, 60), (10, 60) and (10, 20).
KTClippingNode* KTClippingNode::createWithParams(const KTRect& rect, const ktColor4B& color)
{
    KTClippingNode* node = create();
    if (node == nullptr)
        return nullptr;
    KTLayerColor* layer = KTLayerColor::create(color);
    // Has to follow create(), because init() sets m_bInverted back to false.
    node->setInverted(true);
    if (layer != nullptr)
        node->addChild(layer);

    KTDrawNode* shape = KTDrawNode::create();
    if (shape != nullptr) {
        const float x = rect.origin.x;
        const float y = rect.origin.y;
        const float w = rect.size.width;
        const float h = rect.size.height;
        const KTPoint corners[4] = {KTPoint(x + w, y), KTPoint(x + w, y + h), KTPoint(x, y + h), KTPoint(x, y)};
        const ktColor4F green = {0, 1, 0, 1};
        shape->drawPolygon(corners, 4, green, 0, green);
    }
    node->setStencil(shape);
    return node;
}

int KTClippingNode::getStencilLayer()
{
    return KTStencilClip::currentLayer();
}

KTClippingNode::~KTClippingNode()
{
    if (m_pStencil != nullptr)
        m_pStencil->release();
}

bool KTClippingNode::init()
{
    return init(nullptr);
}

bool KTClippingNode::init(KTNode* pStencil)
{
    setStencil(pStencil);
    // At 1, writeStencil() skips the alpha test and the stencil keeps its own shader programs.
    m_fAlphaThreshold = 1;
    m_bInverted = false;
    KTStencilClip::stencilBits();
    return true;
}

void KTClippingNode::setStencil(KTNode* pStencil)
{
    // Retaining itself would keep the node's reference count above zero, so it would never be
    // destroyed.
    if (pStencil == this) {
        KTLog("KTClippingNode: a clipping node cannot be its own stencil");
        return;
    }
    ktAssignRetained(m_pStencil, pStencil);
}

// Does nothing without a stencil, or while an earlier forwarded call is still running. The flag
// breaks the loop when the stencil's subtree leads back to this node; visit() checks it as well.
template <typename Call> void KTClippingNode::forwardToStencil(Call call)
{
    if (m_pStencil == nullptr || m_bInStencil)
        return;
    // Held: the call may make this node let go of it.
    KTNode* stencil = m_pStencil;
    stencil->retain();
    m_bInStencil = true;
    call(stencil);
    m_bInStencil = false;
    stencil->release();
}

void KTClippingNode::onEnter()
{
    KTNode::onEnter();
    forwardToStencil([](KTNode* stencil) { stencil->onEnter(); });
}

void KTClippingNode::onEnterTransitionDidFinish()
{
    KTNode::onEnterTransitionDidFinish();
    forwardToStencil([](KTNode* stencil) { stencil->onEnterTransitionDidFinish(); });
}

void KTClippingNode::onExitTransitionDidStart()
{
    // The stencil leaves before this node does, the reverse of the enter order.
    forwardToStencil([](KTNode* stencil) { stencil->onExitTransitionDidStart(); });
    KTNode::onExitTransitionDidStart();
}

void KTClippingNode::onExit()
{
    forwardToStencil([](KTNode* stencil) { stencil->onExit(); });
    KTNode::onExit();
}

void KTClippingNode::visit()
{
    if (m_bInStencil)
        return;
    if (KTStencilClip::stencilBits() < 1) {
        KTNode::visit();
        return;
    }
    // A missing or hidden stencil marks no area: a normal clip then shows nothing, an inverted one
    // shows all children.
    if (m_pStencil == nullptr || !m_pStencil->isVisible()) {
        if (m_bInverted)
            KTNode::visit();
        return;
    }
    // With no layer left for another nested clip, the children are drawn without this node's own
    // clipping.
    if (!KTStencilClip::hasFreeLayer()) {
        KTNode::visit();
        return;
    }
    visitClipped();
}

void KTClippingNode::writeStencil()
{
    if (m_fAlphaThreshold < 1) {
        KTGLProgram* program = KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionTextureColorAlphaTest");
        if (program != nullptr) {
            const GLint location = program->getUniformLocationForName("KT_alpha_value");
            // A uniform is set on the program in use, so use() comes first. The program is given
            // to the subtree at each draw, which covers nodes added to the stencil since the last
            // one.
            program->use();
            program->setUniformLocationWith1f(location, m_fAlphaThreshold);
            setProgramRecursively(m_pStencil, program);
        }
    }
    // The stencil is placed in this node's space, so the transform is applied here by hand and
    // popped before the children are drawn.
    kmGLPushMatrix();
    transform();
    forwardToStencil([](KTNode* stencil) { stencil->visit(); });
    kmGLPopMatrix();
}

void KTClippingNode::visitClipped()
{
    // The order matters: clip is opened before the stencil is written, clipContent() comes between
    // stencil and children, and clip stays in scope until the children are drawn.
    KTStencilClip clip(m_bInverted);
    writeStencil();
    clip.clipContent();
    KTNode::visit();
}

} // namespace kite
