/*
 * Lends a framebuffer object to a texture so that ordinary drawing lands in it. grab attaches the
 * texture; a beforeRender and afterRender pair then switches to that framebuffer and back. The old
 * binding and clear colour wait in members between the two calls, so pairs on one grabber must not
 * nest.
 */
#include "kite/core/gl/KTGrabber.h"

#include "kite/core/gl/KTQuadBatcher.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/platform/ios/KTCommon.h"

namespace kite {

bool ktCheckFramebuffer(const char* owner)
{
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return true;
    KTLog("%s: the framebuffer is not complete (GL status 0x%04X)", owner, status);
    return false;
}

KTGrabber::KTGrabber()
{
    glGenFramebuffers(1, &m_uFBO);
}

KTGrabber::~KTGrabber()
{
    glDeleteFramebuffers(1, &m_uFBO);
}

bool KTGrabber::grab(KTTexture2D* texture)
{
    GLint oldFBO = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
    const bool complete = ktCheckFramebuffer("KTGrabber");
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(oldFBO));
    return complete;
}

void KTGrabber::beforeRender(KTTexture2D*)
{
    // Quads queued so far belong to the old framebuffer and must be drawn before the binding
    // changes; afterRender flushes first for the mirrored reason.
    ktFlushQuadBatch();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, m_oldClearColor);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void KTGrabber::afterRender(KTTexture2D*)
{
    ktFlushQuadBatch();
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_nOldFBO));
    glClearColor(m_oldClearColor[0], m_oldClearColor[1], m_oldClearColor[2], m_oldClearColor[3]);
}

} // namespace kite
