#include "kite/host/EGLSurfaceContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>

namespace kite {

namespace {

// The host sits below the engine's log functions, so it reports like the
// platform it stands in for would: one line on the error stream.
void reportEGLFailure(const char* what)
{
    fprintf(stderr, "Kite: EGL: %s failed (error 0x%04X)\n", what, eglGetError());
}

// Mesa's surfaceless platform needs neither a display server nor a GPU; the
// default display is the fallback for EGL builds without it.
EGLDisplay headlessDisplay()
{
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (extensions != nullptr && getPlatformDisplay != nullptr
        && strstr(extensions, "EGL_MESA_platform_surfaceless") != nullptr) {
        // The platform's default display is a null pointer (EGL_DEFAULT_DISPLAY
        // is an integer where EGL's native display type is one, as in a browser).
        EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, nullptr, nullptr);
        if (display != EGL_NO_DISPLAY)
            return display;
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

} // namespace

std::unique_ptr<EGLSurfaceContext> EGLSurfaceContext::createHeadless(int width, int height)
{
    std::unique_ptr<EGLSurfaceContext> context(new EGLSurfaceContext());
    if (!context->initialize(headlessDisplay(), EGL_PBUFFER_BIT, width, height))
        return nullptr;
    context->m_bOffscreen = true;
    return context;
}

EGLSurfaceContext::~EGLSurfaceContext()
{
    if (m_pDisplay == EGL_NO_DISPLAY)
        return;
    if (isCurrent())
        clearCurrent();
    destroySurface();
    if (m_pContext != EGL_NO_CONTEXT)
        eglDestroyContext(m_pDisplay, m_pContext);
    // Displays are shared per process and reference-counted by EGL 1.5 only
    // on some drivers; terminating here would pull the display from under
    // another live context, so it is left to process exit.
}

bool EGLSurfaceContext::initialize(void* display, int surfaceTypeBit, int width, int height)
{
    if (width < 1 || height < 1) {
        fprintf(stderr, "Kite: EGL: invalid surface size %dx%d\n", width, height);
        return false;
    }
    if (display == EGL_NO_DISPLAY) {
        reportEGLFailure("getting a display");
        return false;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        reportEGLFailure("eglInitialize");
        return false;
    }
    m_pDisplay = display;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        reportEGLFailure("eglBindAPI(OpenGL ES)");
        return false;
    }
    const EGLint configAttributes[] = {
        EGL_SURFACE_TYPE, surfaceTypeBit,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
        EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8,
        EGL_SAMPLE_BUFFERS, 0,
        EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
        reportEGLFailure("choosing an RGBA8 depth24 stencil8 ES 2.0 configuration");
        return false;
    }
    m_pConfig = config;
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    m_pContext = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (m_pContext == EGL_NO_CONTEXT) {
        reportEGLFailure("eglCreateContext(ES 2.0)");
        return false;
    }
    m_pSurface = createSurface(width, height);
    if (m_pSurface == EGL_NO_SURFACE)
        return false;
    setSize(width, height);
    return makeCurrent();
}

void* EGLSurfaceContext::createSurface(int width, int height)
{
#ifdef __EMSCRIPTEN__
    // A browser's EGL draws only into the page's canvas (CanvasContext).
    (void)width;
    (void)height;
    fprintf(stderr, "Kite: EGL: no off-screen surface in a browser\n");
    return EGL_NO_SURFACE;
#else
    const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(m_pDisplay, m_pConfig, attributes);
    if (surface == EGL_NO_SURFACE)
        reportEGLFailure("eglCreatePbufferSurface");
    return surface;
#endif
}

void EGLSurfaceContext::destroySurface()
{
    if (m_pSurface != EGL_NO_SURFACE)
        eglDestroySurface(m_pDisplay, m_pSurface);
    m_pSurface = EGL_NO_SURFACE;
}

bool EGLSurfaceContext::makeCurrent()
{
    if (!eglMakeCurrent(m_pDisplay, m_pSurface, m_pSurface, m_pContext)) {
        reportEGLFailure("eglMakeCurrent");
        return false;
    }
    return true;
}

bool EGLSurfaceContext::isCurrent() const
{
    return m_pContext != EGL_NO_CONTEXT && eglGetCurrentContext() == m_pContext;
}

void EGLSurfaceContext::clearCurrent()
{
    eglMakeCurrent(m_pDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool EGLSurfaceContext::swapBuffers()
{
    // Nothing paces an off-screen surface: the driver would queue frame
    // after frame (memory growing every frame, frame times reading too low),
    // so a headless frame waits until its drawing is done. A window keeps
    // the pacing of its presentation.
    if (m_bOffscreen)
        glFinish();
    if (!eglSwapBuffers(m_pDisplay, m_pSurface)) {
        reportEGLFailure("eglSwapBuffers");
        return false;
    }
    return true;
}

bool EGLSurfaceContext::resize(int width, int height)
{
    if (width < 1 || height < 1) {
        fprintf(stderr, "Kite: EGL: invalid surface size %dx%d\n", width, height);
        return false;
    }
    if (width == m_nWidth && height == m_nHeight)
        return true;
    const bool wasCurrent = isCurrent();
    void* surface = createSurface(width, height);
    if (surface == EGL_NO_SURFACE)
        return false;
    if (wasCurrent)
        clearCurrent();
    destroySurface();
    m_pSurface = surface;
    setSize(width, height);
    return !wasCurrent || makeCurrent();
}

} // namespace kite
