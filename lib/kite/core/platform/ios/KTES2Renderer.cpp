/*
 * Sets up drawing on a layer's surface and tracks the size of that surface. create makes the
 * layer's context current and borrows it; resizeFromLayer then has to run before the backing size
 * is anything but 0 x 0. GL errors are printed at the end of setup and during a resize, but do not
 * make either fail.
 */
#include "kite/core/platform/ios/KTES2Renderer.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/host/EAGLLayer.h"
#include "kite/host/EGLSurfaceContext.h"

#include <cstdio>

namespace kite {

namespace {

void reportGLError(const char* where, int line)
{
    // glGetError also clears the flag it returns, so a later check does not report the same error
    // again.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        printf("OpenGL error 0x%04X in %s %d\n", error, where, line);
}

} // namespace

std::unique_ptr<KTES2Renderer> KTES2Renderer::create(EAGLLayer& layer, GLenum depthFormat,
                                                     GLenum pixelFormat, bool multiSampling,
                                                     unsigned requestedSamples)
{
    // The context must be current before any GL call, including the error check below.
    if (layer.getContext() == nullptr || !layer.getContext()->makeCurrent()) {
        KTLog("KTES2Renderer: no OpenGL ES 2.0 context");
        return nullptr;
    }
    std::unique_ptr<KTES2Renderer> renderer(new KTES2Renderer());
    // Borrowed from the layer, so the renderer must not use it after the layer is gone.
    renderer->m_pContext = layer.getContext();
    renderer->m_eDepthFormat = depthFormat;
    renderer->m_ePixelFormat = pixelFormat;
    // m_bMultiSampling keeps its default of false, so isMultiSampling tells how drawing really
    // happens.
    if (multiSampling)
        KTLog("KTES2Renderer: %u samples asked for; multisampling is not available, drawing without it",
              requestedSamples);
    reportGLError("KTES2Renderer::create", __LINE__);
    return renderer;
}

KTES2Renderer::~KTES2Renderer()
{
    KTLog("deallocing %s", description().c_str());
}

bool KTES2Renderer::resizeFromLayer(EAGLLayer& layer)
{
    // The log already carries the engine's prefix; a size is said once.
    const bool changed = layer.getWidth() != m_nBackingWidth || layer.getHeight() != m_nBackingHeight;
    m_nBackingWidth = layer.getWidth();
    m_nBackingHeight = layer.getHeight();
    if (changed)
        KTLog("surface size: %dx%d", m_nBackingWidth, m_nBackingHeight);
    reportGLError("KTES2Renderer::resizeFromLayer", __LINE__);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uDefaultFramebuffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        KTLog("Failed to make complete framebuffer object 0x%X", status);
        return false;
    }
    return true;
}

std::string KTES2Renderer::description() const
{
    char text[96];
    // Two ints of up to 11 characters make at most 59 characters, which fits the buffer. Only the
    // low 32 bits of the address are shown.
    snprintf(text, sizeof(text), "<KTES2Renderer = %08X | size = %ix%i>",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), m_nBackingWidth,
             m_nBackingHeight);
    return text;
}

} // namespace kite
