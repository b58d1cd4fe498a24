/*
 * Owns the drawable's context and ties its input to the main run loop. The size set beforehand is
 * used when the drawable is made, and later changes resize it. Off the browser, a windowed run
 * tries a desktop window first and falls back to an off-screen surface; m_pWindow stays null then,
 * which turns the composition calls into no-ops.
 */
#include "kite/host/EAGLLayer.h"

#include "kite/host/Device.h"
#include "kite/host/RunLoop.h"
#ifdef __EMSCRIPTEN__
#include "kite/host/web/CanvasContext.h"
#endif

#include <cstdio>

namespace kite {

EAGLLayer::~EAGLLayer()
{
    // The polling callback holds a raw pointer to the context, so it must go before m_pContext is
    // destroyed.
    RunLoop::mainRunLoop().removeInputSource(this);
}

void EAGLLayer::setSize(int width, int height)
{
    if (width < 1 || height < 1) {
        fprintf(stderr, "Kite: layer: invalid size %dx%d\n", width, height);
        return;
    }
    m_nWidth = width;
    m_nHeight = height;
    // Without a context the size is just remembered for createDrawable.
    if (m_pContext != nullptr && (m_pContext->getWidth() != width || m_pContext->getHeight() != height))
        m_pContext->resize(width, height);
}

bool EAGLLayer::createDrawable(X11WindowContext::EventSink* pSink)
{
    // A repeated call keeps the existing drawable and ignores its pSink.
    if (m_pContext != nullptr)
        return true;
#ifdef __EMSCRIPTEN__
    // In a browser the page's canvas is the screen; there is no other surface.
    std::unique_ptr<CanvasContext> canvas = CanvasContext::create(CanvasContext::kCanvasSelector, m_nWidth, m_nHeight);
    if (canvas == nullptr)
        return false;
    if (pSink != nullptr) {
        CanvasContext* pCanvas = canvas.get();
        RunLoop::mainRunLoop().addInputSource(this, [pCanvas, pSink] { pCanvas->pollEvents(*pSink); });
    }
    m_pContext = std::move(canvas);
    return true;
#else
    if (Device::currentDevice().isWindowed()) {
        std::unique_ptr<X11WindowContext> window = X11WindowContext::create(m_nWidth, m_nHeight, "Kite");
        if (window != nullptr) {
            // Taken before the move below empties window; m_pContext owns the object and m_pWindow
            // only points at it.
            m_pWindow = window.get();
            m_pContext = std::move(window);
            if (pSink != nullptr) {
                X11WindowContext* pWindow = m_pWindow;
                // The sink is captured by pointer, so it must outlive this registration, which
                // lasts until the layer is destroyed.
                RunLoop::mainRunLoop().addInputSource(this, [pWindow, pSink] { pWindow->pollEvents(*pSink); });
            }
            return true;
        }
        fprintf(stderr, "Kite: layer: no window, drawing off-screen\n");
    }
    m_pContext = EGLSurfaceContext::createHeadless(m_nWidth, m_nHeight);
    return m_pContext != nullptr;
#endif
}

void EAGLLayer::setCompositionSpot(int x, int y)
{
#ifndef __EMSCRIPTEN__
    if (m_pWindow != nullptr)
        m_pWindow->setCompositionSpot(x, y);
#else
    (void)x;
    (void)y;
#endif
}

void EAGLLayer::cancelComposition()
{
#ifndef __EMSCRIPTEN__
    if (m_pWindow != nullptr)
        m_pWindow->cancelComposition();
#endif
}

bool EAGLLayer::present()
{
    return m_pContext != nullptr && m_pContext->swapBuffers();
}

} // namespace kite
