/*
 * Turns nesting depth into a stencil bit and takes the GL through three phases: resetting that bit
 * over the whole viewport, letting the caller's shape write it, then testing against it. The
 * shared s_layer goes up in the constructor and down in the destructor, so objects must end in the
 * reverse order of their making. The quad batch is flushed around each switch, because waiting
 * quads would otherwise be drawn under the next phase's state.
 */
#include "kite/core/special_nodes/KTStencilClip.h"

#include "kite/core/gl/KTDrawingPrimitives.h"
#include "kite/core/gl/KTQuadBatcher.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/ktTypes.h"

namespace kite {

GLint KTStencilClip::s_stencilBits = -1;
GLint KTStencilClip::s_layer = -1;

namespace {

/// Covers the whole viewport, whatever the matrices (the stencil test in
/// force decides what the stencil buffer gets).
void drawFullViewportRect()
{
    // With both matrices at identity, (-1, -1) to (1, 1) is exactly the clip-space extent of the
    // viewport.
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

GLint KTStencilClip::stencilBits()
{
    if (s_stencilBits < 0)
        glGetIntegerv(GL_STENCIL_BITS, &s_stencilBits);
    return s_stencilBits;
}

bool KTStencilClip::hasFreeLayer()
{
    // stencilBits() has to come first, as it fills s_stencilBits for the second test. With 8 bits,
    // s_layer 6 still leaves bit 7; s_layer 7 leaves none.
    return stencilBits() > 0 && s_layer + 1 < s_stencilBits;
}

KTStencilClip::KTStencilClip(bool inverted)
{
    ktFlushQuadBatch();
    ++s_layer;
    m_mask = 1 << s_layer;
    m_savedEnabled = glIsEnabled(GL_STENCIL_TEST);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &m_savedWriteMask);
    glGetIntegerv(GL_STENCIL_FUNC, &m_savedFunc);
    glGetIntegerv(GL_STENCIL_REF, &m_savedRef);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &m_savedValueMask);
    glGetIntegerv(GL_STENCIL_FAIL, &m_savedFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &m_savedPassDepthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &m_savedPassDepthPass);

    glEnable(GL_STENCIL_TEST);
    glStencilMask(GLuint(m_mask));
    glGetBooleanv(GL_DEPTH_WRITEMASK, &m_savedDepthWriteMask);
    glDepthMask(GL_FALSE);

    // Only this level's bit is reset (a glClear would wipe the enclosing
    // levels'): to 0, or to 1 when inverted.
    glStencilFunc(GL_NEVER, m_mask, GLuint(m_mask));
    // GL_NEVER fails each fragment, so the fail operation does the writing and no colour is drawn.
    glStencilOp(inverted ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);
    drawFullViewportRect();
    ktFlushQuadBatch();

    glStencilFunc(GL_NEVER, m_mask, GLuint(m_mask));
    glStencilOp(inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
}

void KTStencilClip::clipContent()
{
    // The stencil's own quads may still wait in the batch.
    ktFlushQuadBatch();
    // Mask 4 gives 4 | 3 = 7: bits 0 to 2 must all be set.
    const GLint maskAndBelow = m_mask | (m_mask - 1);
    glDepthMask(m_savedDepthWriteMask);
    glStencilFunc(GL_EQUAL, maskAndBelow, GLuint(maskAndBelow));
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

KTStencilClip::~KTStencilClip()
{
    ktFlushQuadBatch();
    glStencilFunc(GLenum(m_savedFunc), m_savedRef, GLuint(m_savedValueMask));
    glStencilOp(GLenum(m_savedFail), GLenum(m_savedPassDepthFail), GLenum(m_savedPassDepthPass));
    glStencilMask(GLuint(m_savedWriteMask));
    glDepthMask(m_savedDepthWriteMask);
    if (!m_savedEnabled)
        glDisable(GL_STENCIL_TEST);
    --s_layer;
}

} // namespace kite
