#pragma once
// Owns the GL ES 2.0 context of a GL view and the framebuffer it draws into.
// Here the layer's EGL surface is the framebuffer: colour, depth 24 and
// stencil 8 all come with it (framebuffer name 0), so nothing is allocated
// per resize; the renderer follows the layer's size. Main thread only.

#include "kite/host/OpenGLES.h"

#include <memory>
#include <string>

namespace kite {

class EAGLLayer;
class EGLSurfaceContext;

class KTES2Renderer
{
public:
    /// Takes the context of the layer's drawable and makes it current; null,
    /// with a log line, when the layer has none. Multisampling is not
    /// available on these surfaces: asking for it is logged and ignored.
    static std::unique_ptr<KTES2Renderer> create(EAGLLayer& layer, GLenum depthFormat,
                                                 GLenum pixelFormat, bool multiSampling,
                                                 unsigned requestedSamples);
    /// Logs the deallocation; the layer owns the context itself.
    ~KTES2Renderer();

    /// Takes the layer's size as the backing size and checks the
    /// framebuffer; false, with a log line, when it is not complete.
    bool resizeFromLayer(EAGLLayer& layer);
    int getBackingWidth() const { return m_nBackingWidth; }
    int getBackingHeight() const { return m_nBackingHeight; }
    std::string description() const;

    EGLSurfaceContext* getContext() const { return m_pContext; }
    GLuint getDefaultFramebuffer() const { return m_uDefaultFramebuffer; }
    GLuint getColorRenderbuffer() const { return m_uColorRenderbuffer; }
    GLenum getDepthFormat() const { return m_eDepthFormat; }
    GLenum getPixelFormat() const { return m_ePixelFormat; }
    bool isMultiSampling() const { return m_bMultiSampling; }

private:
    KTES2Renderer() = default;

    /// Owned by the layer.
    EGLSurfaceContext* m_pContext = nullptr;
    GLuint m_uDefaultFramebuffer = 0;
    GLuint m_uColorRenderbuffer = 0;
    int m_nBackingWidth = 0;
    int m_nBackingHeight = 0;
    GLenum m_eDepthFormat = 0;
    GLenum m_ePixelFormat = 0;
    bool m_bMultiSampling = false;
};

} // namespace kite
