#pragma once
// Stands in for the EAGL context and the drawable of its layer in a
// browser: a WebGL 1 context (GL ES 2.0) on the page's canvas, which is the
// GL view. Antialiasing is off, as on the device's surface, and the drawing
// buffer is kept after the browser shows it, so a frame can be read back
// (screenshots, the page's test). The browser shows a frame when the main
// loop's callback returns: swapBuffers has nothing to do.
//
// The canvas's mouse and touch events and the page's keys reach the sink
// given to pollEvents, as the desktop window's do (CanvasInput). Main
// thread only; one per canvas.

#include "kite/host/EGLSurfaceContext.h"
#include "kite/host/X11WindowContext.h"
#include "kite/host/web/CanvasInput.h"

#include <memory>
#include <string>

namespace kite {

class CanvasContext : public EGLSurfaceContext
{
public:
    /// The page's canvas the player draws into.
    static constexpr const char* kCanvasSelector = "#canvas";

    /// A current context on the canvas found by `selector`, its drawing
    /// buffer width x height pixels; null (with a log line) when the page has
    /// no such canvas or the browser gives no WebGL.
    static std::unique_ptr<CanvasContext> create(const std::string& selector, int width, int height);

    ~CanvasContext() override;

    bool makeCurrent() override;
    bool isCurrent() const override;
    void clearCurrent() override;
    bool swapBuffers() override;
    /// The drawing buffer's new size; the page's style decides how large the
    /// canvas shows (CanvasInput maps its events back to pixels).
    bool resize(int width, int height) override;

    /// Hands every queued input event to sink, without waiting.
    void pollEvents(X11WindowContext::EventSink& sink) { m_input.deliver(sink); }

private:
    CanvasContext(std::string selector, int handle);

    std::string m_sSelector;
    /// EMSCRIPTEN_WEBGL_CONTEXT_HANDLE.
    int m_nHandle;
    CanvasInput m_input;
};

} // namespace kite
