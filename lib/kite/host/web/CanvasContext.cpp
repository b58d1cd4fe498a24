/*
 * Gives the game a WebGL context on a page's canvas and passes the canvas's input on. create()
 * sizes the canvas, makes the context and wraps its handle in an object that owns it; the object's
 * methods then act on that handle. Input handlers belong to the m_input member, so they are
 * registered for as long as the object lives.
 */
#include "kite/host/web/CanvasContext.h"

#include <emscripten/html5.h>

#include <cstdio>

namespace kite {

std::unique_ptr<CanvasContext> CanvasContext::create(const std::string& selector, int width, int height)
{
    if (width < 1 || height < 1)
        return nullptr;
    // Sized before the context exists, so the drawing buffer has its dimensions from the start.
    if (emscripten_set_canvas_element_size(selector.c_str(), width, height) != EMSCRIPTEN_RESULT_SUCCESS) {
        fprintf(stderr, "Kite: canvas: the page has no canvas %s\n", selector.c_str());
        return nullptr;
    }
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_TRUE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = emscripten_webgl_create_context(selector.c_str(), &attributes);
    if (handle <= 0) {
        fprintf(stderr, "Kite: canvas: no WebGL context on %s (%d)\n", selector.c_str(), static_cast<int>(handle));
        return nullptr;
    }
    // From here the object owns the handle: if makeCurrent() fails below, the destructor destroys
    // the context.
    std::unique_ptr<CanvasContext> context(new CanvasContext(selector, static_cast<int>(handle)));
    context->setSize(width, height);
    if (!context->makeCurrent())
        return nullptr;
    return context;
}

// m_input is built from m_sSelector, which must therefore stay declared before it.
CanvasContext::CanvasContext(std::string selector, int handle)
    : m_sSelector(std::move(selector))
    , m_nHandle(handle)
    , m_input(m_sSelector)
{
}

CanvasContext::~CanvasContext()
{
    if (isCurrent())
        clearCurrent();
    emscripten_webgl_destroy_context(m_nHandle);
}

bool CanvasContext::makeCurrent()
{
    if (emscripten_webgl_make_context_current(m_nHandle) != EMSCRIPTEN_RESULT_SUCCESS) {
        fprintf(stderr, "Kite: canvas: the WebGL context cannot be made current\n");
        return false;
    }
    return true;
}

bool CanvasContext::isCurrent() const
{
    return emscripten_webgl_get_current_context() == m_nHandle;
}

void CanvasContext::clearCurrent()
{
    emscripten_webgl_make_context_current(0);
}

bool CanvasContext::swapBuffers()
{
    return true;
}

bool CanvasContext::resize(int width, int height)
{
    if (width < 1 || height < 1)
        return false;
    // Changing a canvas's size clears its drawing buffer, so the picture is gone until the next
    // frame is drawn.
    if (emscripten_set_canvas_element_size(m_sSelector.c_str(), width, height) != EMSCRIPTEN_RESULT_SUCCESS)
        return false;
    setSize(width, height);
    return true;
}

} // namespace kite
