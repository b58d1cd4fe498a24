#pragma once
// Stands in for CAEAGLLayer: the drawable a GL view renders into, with the
// drawable properties the view sets. The drawable is a desktop window when
// Device says the run is windowed and an off-screen surface otherwise; it
// comes with its GL ES 2.0 context (RGBA8, depth 24, stencil 8), made current
// on creation. In a browser the drawable is always the page's canvas
// (CanvasContext). A window's (or canvas's) input goes to the sink given,
// polled by the main run loop. Main thread only.

#include "kite/host/X11WindowContext.h"

#include <memory>
#include <string>

namespace kite {

class EGLSurfaceContext;

class EAGLLayer
{
public:
    EAGLLayer() = default;
    ~EAGLLayer();
    EAGLLayer(const EAGLLayer&) = delete;
    EAGLLayer& operator=(const EAGLLayer&) = delete;

    void setOpaque(bool bOpaque) { m_bOpaque = bOpaque; }
    bool isOpaque() const { return m_bOpaque; }
    void setRetainedBacking(bool bRetained) { m_bRetainedBacking = bRetained; }
    bool isRetainedBacking() const { return m_bRetainedBacking; }
    /// "EAGLColorFormatRGBA8" or "EAGLColorFormat565" (the surface is RGBA8 either way).
    void setColorFormat(const std::string& format) { m_sColorFormat = format; }
    const std::string& getColorFormat() const { return m_sColorFormat; }

    /// The layer's size in pixels; the drawable follows it.
    void setSize(int width, int height);
    int getWidth() const { return m_nWidth; }
    int getHeight() const { return m_nHeight; }

    /// Makes the drawable and its context (current) at the layer's size;
    /// false with a log line on failure. Once only.
    bool createDrawable(X11WindowContext::EventSink* pSink);
    /// Null before createDrawable.
    EGLSurfaceContext* getContext() const { return m_pContext.get(); }
    bool isWindow() const { return m_pWindow != nullptr; }
    /// The desktop window, or null off-screen.
    X11WindowContext* getWindow() const { return m_pWindow; }
    /// Where the window's input method shows the text being composed, in
    /// the window's pixels; and the end of a composition. Nothing without
    /// a window (off-screen, or the browser's canvas, which has no input
    /// method of its own).
    void setCompositionSpot(int x, int y);
    void cancelComposition();
    /// Shows the back buffer.
    bool present();

private:
    bool m_bOpaque = false;
    bool m_bRetainedBacking = false;
    std::string m_sColorFormat = "EAGLColorFormatRGBA8";
    int m_nWidth = 1;
    int m_nHeight = 1;
    std::unique_ptr<EGLSurfaceContext> m_pContext;
    /// The context when it is a window, else null.
    X11WindowContext* m_pWindow = nullptr;
};

} // namespace kite
