#pragma once
// Stands in for the EAGL context and the drawable of its CAEAGLLayer: an
// OpenGL ES 2.0 context and the surface it draws into, made through EGL
// (Mesa). Colour RGBA8, depth 24, stencil 8, no multisampling.
//
// The headless surface is a pbuffer on Mesa's surfaceless platform, so it
// needs no display server or GPU. A windowed variant derives from this class
// and supplies its own display and surface (see the protected interface); a
// browser's canvas, whose WebGL context EGL cannot configure, overrides the
// context calls themselves.

#include <memory>

namespace kite {

class EGLSurfaceContext {
public:
    /// A context with an off-screen surface of width x height pixels, made
    /// current; null (with a log line) when EGL or GL ES 2.0 is not available.
    static std::unique_ptr<EGLSurfaceContext> createHeadless(int width, int height);

    virtual ~EGLSurfaceContext();

    EGLSurfaceContext(const EGLSurfaceContext&) = delete;
    EGLSurfaceContext& operator=(const EGLSurfaceContext&) = delete;

    /// Makes this context and its surface current on the calling thread.
    virtual bool makeCurrent();
    virtual bool isCurrent() const;
    /// Leaves the calling thread with no current context.
    virtual void clearCurrent();

    /// Presents the back buffer (for an off-screen surface there is nothing
    /// to show; its contents stay readable with glReadPixels). An off-screen
    /// frame first waits until its drawing is done.
    virtual bool swapBuffers();

    /// Gives the surface a new size in pixels; the context stays current
    /// when it was. Sizes below 1 are refused.
    virtual bool resize(int width, int height);

    /// Surface size in pixels.
    int getWidth() const { return m_nWidth; }
    int getHeight() const { return m_nHeight; }

protected:
    EGLSurfaceContext() = default;

    /// Sets up the display (already obtained, not yet initialised), picks an
    /// RGBA8/D24/S8 ES 2.0 configuration for `surfaceTypeBit` (an EGL_*_BIT),
    /// creates the context, then the surface through createSurface, and makes
    /// both current.
    bool initialize(void* display, int surfaceTypeBit, int width, int height);

    /// Creates the surface to draw into; the headless form makes a pbuffer.
    virtual void* createSurface(int width, int height);

    void* getDisplay() const { return m_pDisplay; }
    void* getConfig() const { return m_pConfig; }
    void setSize(int width, int height) { m_nWidth = width; m_nHeight = height; }

private:
    void destroySurface();

    // EGLDisplay, EGLConfig, EGLContext, EGLSurface: kept opaque so that this
    // header does not bring in the EGL (and X11) headers.
    void* m_pDisplay = nullptr;
    void* m_pConfig = nullptr;
    void* m_pContext = nullptr;
    void* m_pSurface = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bOffscreen = false;
};

} // namespace kite
