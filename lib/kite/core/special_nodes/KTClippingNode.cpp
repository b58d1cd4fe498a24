#include "kite/core/special_nodes/KTClippingNode.h"

#include "kite/core/gl/KTDrawNode.h"
#include "kite/core/gl/KTDrawingPrimitives.h"
#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/nodes/KTLayerColor.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/platform/ios/KTCommon.h"

namespace kite {

GLint KTClippingNode::s_stencilBits = -1;
GLint KTClippingNode::s_layer = -1;

namespace {

/// The stencil and depth-write state a clipping node changes and restores.
struct StencilState {
    GLboolean enabled = GL_FALSE;
    GLint writeMask = ~0;
    GLint func = GL_ALWAYS;
    GLint ref = 0;
    GLint valueMask = ~0;
    GLint fail = GL_KEEP;
    GLint passDepthFail = GL_KEEP;
    GLint passDepthPass = GL_KEEP;

    static StencilState current()
    {
        StencilState s;
        s.enabled = glIsEnabled(GL_STENCIL_TEST);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &s.writeMask);
        glGetIntegerv(GL_STENCIL_FUNC, &s.func);
        glGetIntegerv(GL_STENCIL_REF, &s.ref);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &s.valueMask);
        glGetIntegerv(GL_STENCIL_FAIL, &s.fail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &s.passDepthFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &s.passDepthPass);
        return s;
    }

    void restore() const
    {
        glStencilFunc(GLenum(func), ref, GLuint(valueMask));
        glStencilOp(GLenum(fail), GLenum(passDepthFail), GLenum(passDepthPass));
        glStencilMask(GLuint(writeMask));
        if (!enabled)
            glDisable(GL_STENCIL_TEST);
    }
};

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

/// Covers the whole viewport, whatever the matrices, without drawing colour
/// (the stencil test in force decides what the stencil buffer gets).
void drawFullViewportRect()
{
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();
    kmGLLoadIdentity();
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPushMatrix();
    kmGLLoadIdentity();
    ktDrawSolidRect(KTPoint(-1, -1), KTPoint(1, 1), ktColor4F{1, 1, 1, 1});
    kmGLPopMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPopMatrix();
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

KTClippingNode* KTClippingNode::createWithParams(const KTRect& rect, const ktColor4B& color)
{
    KTClippingNode* node = create();
    if (node == nullptr)
        return nullptr;
    KTLayerColor* layer = KTLayerColor::create(color);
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
    m_fAlphaThreshold = 1;
    m_bInverted = false;
    if (s_stencilBits < 0)
        glGetIntegerv(GL_STENCIL_BITS, &s_stencilBits);
    return true;
}

void KTClippingNode::setStencil(KTNode* pStencil)
{
    if (pStencil == this) {
        KTLog("KTClippingNode: a clipping node cannot be its own stencil");
        return;
    }
    ktAssignRetained(m_pStencil, pStencil);
}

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
    if (s_stencilBits < 1) {
        KTNode::visit();
        return;
    }
    if (m_pStencil == nullptr || !m_pStencil->isVisible()) {
        if (m_bInverted)
            KTNode::visit();
        return;
    }
    if (s_layer + 1 == s_stencilBits) {
        KTNode::visit();
        return;
    }
    visitClipped();
}

void KTClippingNode::writeStencil(GLint mask)
{
    glStencilFunc(GL_NEVER, mask, GLuint(mask));
    glStencilOp(m_bInverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
    if (m_fAlphaThreshold < 1) {
        KTGLProgram* program = KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionTextureColorAlphaTest");
        if (program != nullptr) {
            const GLint location = program->getUniformLocationForName("KT_alpha_value");
            program->use();
            program->setUniformLocationWith1f(location, m_fAlphaThreshold);
            setProgramRecursively(m_pStencil, program);
        }
    }
    kmGLPushMatrix();
    transform();
    forwardToStencil([](KTNode* stencil) { stencil->visit(); });
    kmGLPopMatrix();
}

void KTClippingNode::visitClipped()
{
    ++s_layer;
    const GLint mask = 1 << s_layer;
    const GLint maskAndBelow = mask | (mask - 1);
    const StencilState saved = StencilState::current();

    glEnable(GL_STENCIL_TEST);
    glStencilMask(GLuint(mask));
    GLboolean depthWriteMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWriteMask);
    glDepthMask(GL_FALSE);

    // Clear this layer's bit only (a glClear would wipe the enclosing layers'): 0, or 1 when inverted.
    glStencilFunc(GL_NEVER, mask, GLuint(mask));
    glStencilOp(m_bInverted ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);
    drawFullViewportRect();

    writeStencil(mask);
    glDepthMask(depthWriteMask);

    glStencilFunc(GL_EQUAL, maskAndBelow, GLuint(maskAndBelow));
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    KTNode::visit();

    saved.restore();
    --s_layer;
}

} // namespace kite
