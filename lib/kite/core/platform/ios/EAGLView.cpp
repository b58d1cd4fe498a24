#include "kite/core/platform/ios/EAGLView.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/label_nodes/KTIMEDispatcher.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/platform/ios/KTEGLView.h"
#include "kite/core/platform/ios/KTES2Renderer.h"
#include "kite/host/Application.h"

#include <algorithm>
#include <cstdint>

namespace kite {

namespace {

constexpr size_t kMaxTouchesPerEvent = 10;
constexpr intptr_t kPointerTouchId = 1;
EAGLView* s_pSharedView = nullptr;

} // namespace

std::unique_ptr<EAGLView> EAGLView::viewWithFrame(const Rect& frame, const std::string& pixelFormat,
                                                  GLenum depthFormat, bool preserveBackbuffer,
                                                  bool multiSampling, unsigned numberOfSamples)
{
    std::unique_ptr<EAGLView> view(new EAGLView(frame, pixelFormat, depthFormat, preserveBackbuffer,
                                                multiSampling, numberOfSamples));
    if (!view->setupSurface())
        return nullptr;
    s_pSharedView = view.get();
    return view;
}

EAGLView* EAGLView::sharedEGLView()
{
    return s_pSharedView;
}

EAGLView::EAGLView(const Rect& frame, const std::string& pixelFormat, GLenum depthFormat,
                   bool preserveBackbuffer, bool multiSampling, unsigned numberOfSamples)
    : View(frame)
    , m_sPixelFormat(pixelFormat)
    , m_eDepthFormat(depthFormat)
    , m_bPreserveBackbuffer(preserveBackbuffer)
    , m_bMultiSampling(multiSampling)
    , m_uRequestedSamples(numberOfSamples)
{
}

EAGLView::~EAGLView()
{
    if (s_pSharedView == this)
        s_pSharedView = nullptr;
    m_pRenderer.reset();
}

bool EAGLView::setupSurface()
{
    m_layer.setOpaque(true);
    m_layer.setRetainedBacking(m_bPreserveBackbuffer);
    m_layer.setColorFormat(m_sPixelFormat);
    m_layer.setSize(std::max(getWidth(), 1), std::max(getHeight(), 1));
    if (m_layer.createDrawable(this))
        m_pRenderer = KTES2Renderer::create(m_layer, m_eDepthFormat, convertPixelFormat(m_sPixelFormat),
                                            m_bMultiSampling, m_uRequestedSamples);
    if (m_pRenderer == nullptr) {
        KTLog("OpenGL ES 2.O is required.");
        return false;
    }
    resizeSurface();
    return true;
}

int EAGLView::getWidth() const
{
    return static_cast<int>(getBounds().width * getContentScaleFactor());
}

int EAGLView::getHeight() const
{
    return static_cast<int>(getBounds().height * getContentScaleFactor());
}

GLenum EAGLView::convertPixelFormat(const std::string& pixelFormat)
{
    return pixelFormat == "EAGLColorFormat565" ? GL_RGB565 : GL_RGBA8_OES;
}

void EAGLView::resizeSurface()
{
    m_layer.setSize(std::max(getWidth(), 1), std::max(getHeight(), 1));
    m_pRenderer->resizeFromLayer(m_layer);
    m_nSurfaceWidth = m_pRenderer->getBackingWidth();
    m_nSurfaceHeight = m_pRenderer->getBackingHeight();
}

void EAGLView::layoutSubviews()
{
    if (m_pRenderer == nullptr)
        return;
    resizeSurface();
    KTDirector::sharedDirector()->drawScene();
}

void EAGLView::setFrame(const Rect& frame)
{
    const bool changed = frame.width != getFrame().width || frame.height != getFrame().height;
    View::setFrame(frame);
    if (changed && m_pRenderer != nullptr)
        resizeSurface();
}

void EAGLView::setContentScaleFactor(float scale)
{
    View::setContentScaleFactor(scale);
    if (m_pRenderer != nullptr)
        resizeSurface();
}

void EAGLView::swapBuffers()
{
    m_layer.present();
}

void EAGLView::touchesBegan(const std::vector<Touch>& touches)
{
    forward(touches, &KTEGLViewProtocol::handleTouchesBegin);
}

void EAGLView::touchesMoved(const std::vector<Touch>& touches)
{
    forward(touches, &KTEGLViewProtocol::handleTouchesMove);
}

void EAGLView::touchesEnded(const std::vector<Touch>& touches)
{
    forward(touches, &KTEGLViewProtocol::handleTouchesEnd);
}

void EAGLView::touchesCancelled(const std::vector<Touch>& touches)
{
    forward(touches, &KTEGLViewProtocol::handleTouchesCancel);
}

void EAGLView::forward(const std::vector<Touch>& touches, Handler handler)
{
    int ids[kMaxTouchesPerEvent];
    float xs[kMaxTouchesPerEvent];
    float ys[kMaxTouchesPerEvent];
    const size_t count = std::min(touches.size(), kMaxTouchesPerEvent);
    const float scale = getContentScaleFactor();
    for (size_t i = 0; i < count; ++i) {
        // The platform's id is an address; its low 32 bits are the engine's id.
        ids[i] = static_cast<int>(static_cast<uint32_t>(touches[i].id));
        xs[i] = touches[i].x * scale;
        ys[i] = touches[i].y * scale;
    }
    (KTEGLView::sharedOpenGLView()->*handler)(static_cast<int>(count), ids, xs, ys);
}

bool EAGLView::canBecomeFirstResponder()
{
    return !m_bIsUseUITextField;
}

bool EAGLView::becomeFirstResponder()
{
    m_bIsUseUITextField = false;
    return View::becomeFirstResponder();
}

bool EAGLView::resignFirstResponder()
{
    m_bIsUseUITextField = true;
    return View::resignFirstResponder();
}

std::vector<Touch> EAGLView::pointerTouch(float x, float y) const
{
    // Window pixels to view points.
    const float scale = getContentScaleFactor();
    return {Touch{kPointerTouchId, x / scale, y / scale}};
}

void EAGLView::pointerPressed(float x, float y)
{
    touchesBegan(pointerTouch(x, y));
}

void EAGLView::pointerMoved(float x, float y)
{
    touchesMoved(pointerTouch(x, y));
}

void EAGLView::pointerReleased(float x, float y)
{
    touchesEnded(pointerTouch(x, y));
}

void EAGLView::insertText(const std::string& text)
{
    KTIMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), static_cast<int>(text.size()));
}

void EAGLView::deleteBackward()
{
    KTIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
}

void EAGLView::textTyped(const std::string& text)
{
    if (!isFirstResponder())
        return;
    // The window's key text is Latin-1: made UTF-8, control keys (Escape,
    // Tab...) dropped, Return made "\n".
    std::string typed;
    for (unsigned char c : text) {
        if (c == '\r' || c == '\n') {
            typed += '\n';
        } else if (c >= 0x80) {
            typed += static_cast<char>(0xC0 | (c >> 6));
            typed += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c >= 0x20 && c != 0x7F) {
            typed += static_cast<char>(c);
        }
    }
    if (!typed.empty())
        insertText(typed);
}

void EAGLView::backspacePressed()
{
    if (isFirstResponder())
        deleteBackward();
}

void EAGLView::closeRequested()
{
    Application::sharedApplication().terminate();
}

} // namespace kite
