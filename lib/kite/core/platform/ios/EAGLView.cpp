/*
 * Connects a platform view with the engine: it owns the GL layer and renderer, and carries
 * touches, keys, typed text and keyboard notifications to the engine's singletons. Three units
 * meet here: view points (origin top left), surface pixels (points times the content scale), and
 * design points (pixels divided by the scales of KTEGLView, origin bottom left). Touches leave in
 * pixels, keyboard frames in design points. Text goes to a focused text field if there is one,
 * otherwise to KTIMEDispatcher while this view is first responder. viewWithFrame must have
 * succeeded before the rest is used, as it makes the renderer and the shared pointer.
 */
#include "kite/core/platform/ios/EAGLView.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTKeypadDelegate.h"
#include "kite/core/director/KTKeypadDispatcher.h"
#include "kite/core/label_nodes/KTIMEDispatcher.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/platform/ios/KTEGLView.h"
#include "kite/core/platform/ios/KTES2Renderer.h"
#include "kite/core/label_nodes/KTIMEDelegate.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/host/Application.h"
#include "kite/host/Device.h"
#include "kite/host/TextField.h"
#include "kite/host/ViewController.h"

#include <algorithm>
#include <cstdint>

namespace kite {

namespace {

// Size of the arrays in forward; touches beyond it in one event are dropped.
constexpr size_t kMaxTouchesPerEvent = 10;
constexpr intptr_t kPointerTouchId = 1;
/// The platform's small system font size, points: the caret's clearance.
constexpr float kSmallSystemFontSize = 12;
// Not owned: set by viewWithFrame and cleared by the destructor of the view it points to.
EAGLView* s_pSharedView = nullptr;

KTRect toKTRect(const Rect& r)
{
    return KTRect(r.x, r.y, r.width, r.height);
}

void swapSize(Rect& r)
{
    std::swap(r.width, r.height);
}

} // namespace

std::unique_ptr<EAGLView> EAGLView::viewWithFrame(const Rect& frame, const std::string& pixelFormat,
                                                  GLenum depthFormat, bool preserveBackbuffer,
                                                  bool multiSampling, unsigned numberOfSamples)
{
    // The constructor only stores the settings. The GL work is left to setupSurface, whose failure
    // can be reported by returning null; the shared pointer and the keyboard observers are then
    // never set.
    std::unique_ptr<EAGLView> view(new EAGLView(frame, pixelFormat, depthFormat, preserveBackbuffer,
                                                multiSampling, numberOfSamples));
    if (!view->setupSurface())
        return nullptr;
    s_pSharedView = view.get();
    // The frame before any keyboard shift. Keyboard frames are measured from it and every shift
    // starts from it, so it must not follow later moves of the view.
    view->m_tOriginalRect = frame;
    // The platform starts this when the view reaches a window; the engine's
    // view follows the keyboard from the start, windowed or not.
    EAGLView* pView = view.get();
    for (const char* name : {Keyboard::kWillShowNotification, Keyboard::kDidShowNotification,
                             Keyboard::kWillHideNotification, Keyboard::kDidHideNotification}) {
        Keyboard::sharedKeyboard().addObserver(
            pView, name, [pView](const KeyboardNotification& n) { pView->onUIKeyboardNotification(n); });
    }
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
    // The observers hold a raw pointer to this view, so they have to go before it does.
    Keyboard::sharedKeyboard().removeObserver(this);
    // A newer view may have taken over the shared pointer, which must then stay.
    if (s_pSharedView == this)
        s_pSharedView = nullptr;
    // Released here, while m_layer still exists, whatever the order of the members.
    m_pRenderer.reset();
}

bool EAGLView::setupSurface()
{
    m_layer.setOpaque(true);
    m_layer.setRetainedBacking(m_bPreserveBackbuffer);
    m_layer.setColorFormat(m_sPixelFormat);
    // At least one pixel each way, so that a view with an empty frame still asks for a drawable of
    // valid size.
    m_layer.setSize(std::max(getWidth(), 1), std::max(getHeight(), 1));
    if (m_layer.createDrawable(this))
        m_pRenderer = KTES2Renderer::create(m_layer, m_eDepthFormat, convertPixelFormat(m_sPixelFormat),
                                            m_bMultiSampling, m_uRequestedSamples);
    // Null when the drawable could not be made as well as when the renderer could not.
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
    // Every name other than the 565 one gives 8 bits per channel with alpha.
    return pixelFormat == "EAGLColorFormat565" ? GL_RGB565 : GL_RGBA8_OES;
}

// Needs a renderer; the callers check for one. The size is read back from the renderer because
// convertPointFromViewToSurface must scale to the buffer that really exists.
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
    // Compared before the base class replaces the frame. A mere move, such as the shift for the
    // keyboard, keeps the buffers.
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
    forward(touches, InputObserver::kTouchBegan, &KTEGLViewProtocol::handleTouchesBegin);
}

void EAGLView::touchesMoved(const std::vector<Touch>& touches)
{
    forward(touches, InputObserver::kTouchMoved, &KTEGLViewProtocol::handleTouchesMove);
}

void EAGLView::touchesEnded(const std::vector<Touch>& touches)
{
    forward(touches, InputObserver::kTouchEnded, &KTEGLViewProtocol::handleTouchesEnd);
}

void EAGLView::touchesCancelled(const std::vector<Touch>& touches)
{
    forward(touches, InputObserver::kTouchCancelled, &KTEGLViewProtocol::handleTouchesCancel);
}

// Common end of the four touch calls. Points become pixels (at scale 2, (100, 50) turns into (200,
// 100)), and the observer gets the arrays before the engine's handler does.
void EAGLView::forward(const std::vector<Touch>& touches, InputObserver::TouchPhase phase, Handler handler)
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
    if (m_pInputObserver != nullptr)
        m_pInputObserver->touchesForwarded(phase, static_cast<int>(count), ids, xs, ys);
    (KTEGLView::sharedOpenGLView()->*handler)(static_cast<int>(count), ids, xs, ys);
}

void EAGLView::convertPointFromViewToSurface(float& x, float& y) const
{
    const Rect bounds = getBounds();
    // An empty side would divide by zero, so that coordinate is left as it is. With a surface 640
    // wide over bounds of 320, x = 10 becomes 20.
    if (bounds.width > 0)
        x = x * static_cast<float>(m_nSurfaceWidth) / bounds.width;
    if (bounds.height > 0)
        y = y * static_cast<float>(m_nSurfaceHeight) / bounds.height;
}

Rect EAGLView::convertRectFromViewToSurface(const Rect& rect) const
{
    Rect surface = rect;
    convertPointFromViewToSurface(surface.x, surface.y);
    // A size can go through the point conversion because that only scales and adds no offset.
    convertPointFromViewToSurface(surface.width, surface.height);
    return surface;
}

bool EAGLView::canBecomeFirstResponder()
{
    // Cleared directly and not through setMarkedText, so the engine's delegate is not told.
    m_sMarkedText.clear();
    return !m_bIsUseUITextField;
}

bool EAGLView::becomeFirstResponder()
{
    // Must come before the base call: canBecomeFirstResponder refuses while the flag is set, and
    // resignFirstResponder leaves it set.
    m_bIsUseUITextField = false;
    return View::becomeFirstResponder();
}

bool EAGLView::resignFirstResponder()
{
    m_bIsUseUITextField = true;
    // Dropped before the base call, so the delegate hears of the empty composition while this view
    // is still first responder.
    dropComposition();
    return View::resignFirstResponder();
}

std::vector<Touch> EAGLView::pointerTouch(float x, float y) const
{
    // Window pixels to view points.
    const float scale = getContentScaleFactor();
    // The fixed id makes press, move and release one and the same touch to the engine. forward
    // multiplies by the scale again, so the engine ends up with the window pixels it started from.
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

void EAGLView::fingersChanged(FingerPhase phase, const std::vector<Touch>& fingers)
{
    // Pixels to view points, as for the pointer.
    const float scale = getContentScaleFactor();
    std::vector<Touch> touches = fingers;
    for (Touch& touch : touches) {
        touch.x /= scale;
        touch.y /= scale;
    }
    switch (phase) {
    case FingerPhase::kBegan:
        return touchesBegan(touches);
    case FingerPhase::kMoved:
        return touchesMoved(touches);
    case FingerPhase::kEnded:
        return touchesEnded(touches);
    case FingerPhase::kCancelled:
        return touchesCancelled(touches);
    }
}

void EAGLView::insertText(const std::string& text)
{
    // The composition goes first, so that the delegate does not hold both the provisional text and
    // the text that replaces it. Nothing is dispatched when there is none.
    setMarkedText(std::string());
    KTIMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), static_cast<int>(text.size()));
}

void EAGLView::deleteBackward()
{
    setMarkedText(std::string());
    KTIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
}

void EAGLView::setMarkedText(const std::string& text)
{
    // Tells the delegate only of changes, which lets callers clear the composition without asking
    // whether there is one.
    if (text == m_sMarkedText)
        return;
    m_sMarkedText = text;
    KTIMEDispatcher::sharedDispatcher()->dispatchMarkedText(text.data(), static_cast<int>(text.size()));
}

void EAGLView::unmarkText()
{
    if (m_sMarkedText.empty())
        return;
    // A copy is needed: insertText empties m_sMarkedText before it dispatches the text.
    const std::string text = m_sMarkedText;
    insertText(text);
}

void EAGLView::textTyped(const std::string& text)
{
    // Control keys (Escape, Tab...) type nothing; Return is "\n".
    std::string typed;
    // Works on bytes: those from 0x80 up pass, which keeps UTF-8 sequences whole. "a", Tab, "b",
    // Return comes out as "ab\n".
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\r' || byte == '\n')
            typed += '\n';
        else if (byte >= 0x20 && byte != 0x7F)
            typed += c;
    }
    typeText(typed);
}

TextField* EAGLView::focusedTextField() const
{
    return dynamic_cast<TextField*>(firstResponderTextField());
}

void EAGLView::typeText(const std::string& typed)
{
    // The observer hears of the text even when nothing has the focus to receive it.
    if (m_pInputObserver != nullptr && !typed.empty())
        m_pInputObserver->textTyped(typed);
    TextField* field = focusedTextField();
    if ((!isFirstResponder() && field == nullptr) || typed.empty())
        return;
    if (field == nullptr) {
        insertText(typed);
        return;
    }
    // Committed text takes the composition's place.
    if (field->hasMarkedText())
        field->setMarkedText(std::string());
    // An edit box's text field has the keys: Return is its return key.
    size_t start = 0;
    // Types the pieces between line breaks and presses return at each break. "ab\ncd" types "ab",
    // presses return with start at 3, then types "cd" and stops. After a final break the last
    // piece is empty.
    for (size_t end = typed.find('\n'); start <= typed.size(); end = typed.find('\n', start)) {
        field->type(typed.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        field->pressReturn();
        start = end + 1;
    }
}

void EAGLView::backspacePressed()
{
    if (m_pInputObserver != nullptr)
        m_pInputObserver->backspaceTyped();
    // The text field comes before the view here, as it does for typing, composing, pasting and
    // copying.
    if (TextField* field = focusedTextField())
        field->deleteBackward();
    else if (isFirstResponder())
        deleteBackward();
}

void EAGLView::compositionChanged(const std::string& text)
{
    if (TextField* field = focusedTextField()) {
        // An empty composition matters to the field only if it has one to clear.
        if (!text.empty() || field->hasMarkedText())
            field->setMarkedText(text);
    } else if (isFirstResponder()) {
        setMarkedText(text);
    } else {
        return;
    }
    placeComposition();
}

void EAGLView::placeComposition()
{
    // Without a window there is no input method to place. With neither a text field nor an
    // attached node the spot stays at the top left corner.
    if (m_layer.getWindow() == nullptr)
        return;
    // The left end of the text's baseline, view points.
    float x = 0;
    float y = 0;
    if (TextField* field = focusedTextField()) {
        x = field->getFrame().x;
        y = field->getFrame().y + field->getFrame().height;
    } else if (auto* node = dynamic_cast<KTNode*>(KTIMEDispatcher::sharedDispatcher()->getAttachedDelegate())) {
        // Design points (origin bottom left) to the view's points.
        const KTPoint corner = node->convertToWorldSpace(KTPoint(0, 0));
        KTEGLView* glView = KTEGLView::sharedOpenGLView();
        const float scale = getContentScaleFactor() != 0 ? getContentScaleFactor() : 1.0f;
        x = (corner.x * glView->getScaleX() + glView->getViewPortRect().origin.x) / scale;
        // Design points go to pixels, are flipped to a top left origin, then go to points. With
        // 960 pixels of height, both scales 2 and the viewport at 0, y = 100 gives (960 - 200) / 2
        // = 380.
        y = (static_cast<float>(getHeight()) - (corner.y * glView->getScaleY() + glView->getViewPortRect().origin.y))
            / scale;
    }
    convertPointFromViewToSurface(x, y);
    m_layer.setCompositionSpot(static_cast<int>(x), static_cast<int>(y));
}

// Both sides have to forget the composition: the engine's delegate through the empty marked text,
// the input method through the layer.
void EAGLView::dropComposition()
{
    setMarkedText(std::string());
    m_layer.cancelComposition();
}

void EAGLView::textPasted(const std::string& text)
{
    // A copied line usually ends in its line break: that one is dropped.
    size_t end = text.size();
    // The whole run of breaks at the end goes, so "a\n\n" gives "a", and a text of nothing but
    // breaks is not pasted. Breaks inside turn into blanks: "a\r\nb" gives "a b".
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r'))
        --end;
    std::string line;
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\r' && i + 1 < end && text[i + 1] == '\n')
            continue; // one blank for a CR LF pair
        line += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
    }
    if (line.empty())
        return;
    if (TextField* field = focusedTextField())
        field->paste(line);
    else if (isFirstResponder())
        insertText(line);
}

std::optional<std::string> EAGLView::textToCopy()
{
    if (TextField* field = focusedTextField()) {
        // A password field gives nothing to the clipboard.
        if (field->isSecureTextEntry())
            return std::nullopt;
        // Without the composition, which is not part of the text yet.
        const std::string& text = field->getText();
        // The composition's length is taken off the end: "hello ni" with "ni" still being composed
        // gives "hello ".
        return TextField::prefixOf(text, TextField::lengthOf(text) - TextField::lengthOf(field->getMarkedText()));
    }
    KTIMEDelegate* delegate = KTIMEDispatcher::sharedDispatcher()->getAttachedDelegate();
    // The delegate's consent is asked before its text is read, and a null text must not reach the
    // string constructor.
    if (!isFirstResponder() || delegate == nullptr || !delegate->canCopyContentText()
        || delegate->getContentText() == nullptr)
        return std::nullopt;
    return std::string(delegate->getContentText());
}

int EAGLView::keyboardOrientation() const
{
    // From system version 8 on, window coordinates already turn with the interface, so keyboard
    // frames and shifts are handled as in portrait whatever the status bar says.
    if (!Device::currentDevice().isSystemVersionBelow(8.0))
        return kInterfaceOrientationPortrait;
    return Application::sharedApplication().getStatusBarOrientation();
}

void EAGLView::onUIKeyboardNotification(const KeyboardNotification& notification)
{
    // Window points to the view's points, measured where the view stands
    // unshifted: the edit boxes work their shift out from there, also while
    // an earlier shift is in place.
    Rect begin = notification.frameBegin;
    Rect end = notification.frameEnd;
    for (Rect* r : {&begin, &end}) {
        r->x -= m_tOriginalRect.x;
        r->y -= m_tOriginalRect.y;
    }
    Rect viewSize = getFrame();
    // To the GL's orientation: origin bottom left of the interface.
    switch (keyboardOrientation()) {
    case kInterfaceOrientationPortrait:
        // Flips y to measure from the bottom: a keyboard 216 high at y = 264 in a view 480 high
        // gets 480 - 264 - 216 = 0.
        for (Rect* r : {&begin, &end})
            r->y = viewSize.height - r->y - r->height;
        break;
    case kInterfaceOrientationPortraitUpsideDown:
        // In this position the window's top is the interface's bottom, so y already counts from
        // there and only x is mirrored.
        for (Rect* r : {&begin, &end})
            r->x = viewSize.width - (r->x + r->width);
        break;
    case kInterfaceOrientationLandscapeRight:
        // The window's left edge is the interface's bottom. A keyboard at (0, 0) sized 162 by 480
        // becomes 480 by 162 at (0, 0), and the view's size is swapped to match.
        swapSize(viewSize);
        for (Rect* r : {&begin, &end}) {
            swapSize(*r);
            std::swap(r->x, r->y);
        }
        break;
    case kInterfaceOrientationLandscapeLeft:
        // Here the window's right edge is the bottom. In a 320 by 480 view, a keyboard at x = 158
        // sized 162 by 480 becomes 480 by 162, with y = 320 - 158 - 162 = 0. The swapped view
        // height is used, so that swap has to come first.
        swapSize(viewSize);
        for (Rect* r : {&begin, &end}) {
            swapSize(*r);
            const float oldX = r->x;
            r->x = r->y;
            r->y = viewSize.height - oldX - r->height;
        }
        break;
    default:
        break;
    }
    // Points to pixels, then to design points.
    const float scale = getContentScaleFactor();
    for (Rect* r : {&begin, &end}) {
        r->x *= scale;
        r->y *= scale;
        r->width *= scale;
        r->height *= scale;
    }
    KTEGLView* glView = KTEGLView::sharedOpenGLView();
    const float offset = glView->getViewPortRect().origin.y;
    if (offset < 0) {
        begin.y += offset;
        begin.height -= offset;
        end.height -= offset;
    }
    const float scaleX = glView->getScaleX();
    const float scaleY = glView->getScaleY();
    for (Rect* r : {&begin, &end}) {
        // A scale of zero leaves the pixels undivided. A height of 432 pixels at a vertical scale
        // of 1.5 becomes 288 design points.
        if (scaleX != 0) {
            r->x /= scaleX;
            r->width /= scaleX;
        }
        if (scaleY != 0) {
            r->y /= scaleY;
            r->height /= scaleY;
        }
    }
    KTIMEKeyboardNotificationInfo info;
    info.begin = toKTRect(begin);
    info.end = toKTRect(end);
    info.duration = static_cast<float>(notification.duration);

    KTIMEDispatcher* dispatcher = KTIMEDispatcher::sharedDispatcher();
    if (notification.name == Keyboard::kWillShowNotification) {
        // Kept as it arrived, in window points, so that posting it again goes through the whole
        // conversion once more. It is stored before the dispatch, so a delegate that asks for the
        // replay at once finds this one.
        m_keyboardShowNotification = notification;
        dispatcher->dispatchKeyboardWillShow(info);
    } else if (notification.name == Keyboard::kDidShowNotification) {
        // Delegates run before the caret rectangle and the shown flag change, so during this call
        // both still have their earlier values.
        dispatcher->dispatchKeyboardDidShow(info);
        m_tCaretRect = end;
        m_tCaretRect.y = viewSize.height - (end.y + end.height + kSmallSystemFontSize);
        m_tCaretRect.height = 0;
        m_bKeyboardShown = true;
    } else if (notification.name == Keyboard::kWillHideNotification) {
        // The input method must not carry a composition into the next field.
        m_layer.cancelComposition();
        dispatcher->dispatchKeyboardWillHide(info);
    } else if (notification.name == Keyboard::kDidHideNotification) {
        // The caret rectangle is emptied before the delegates run, while the shown flag stays set
        // until they have returned.
        m_tCaretRect = Rect{};
        dispatcher->dispatchKeyboardDidHide(info);
        m_bKeyboardShown = false;
    }
}

void EAGLView::doAnimationWhenKeyboardMoveWithDuration(float duration, float distance)
{
    // From design points through pixels to view points: a distance of 100 at a vertical scale of
    // 1.5 and a content scale of 2 gives 75. A negative distance counts as zero, which brings the
    // view back to its original frame.
    float d = std::max(distance, 0.0f) * KTEGLView::sharedOpenGLView()->getScaleY();
    if (getContentScaleFactor() != 0)
        d /= getContentScaleFactor();
    // Starting from the original frame keeps repeated calls from adding up. Each case below moves
    // the view towards the interface's top, which in landscape lies along the window's x axis.
    Rect frame = m_tOriginalRect;
    switch (keyboardOrientation()) {
    case kInterfaceOrientationPortrait:
        frame.y -= d;
        break;
    case kInterfaceOrientationPortraitUpsideDown:
        frame.y += d;
        break;
    case kInterfaceOrientationLandscapeRight:
        frame.x += d;
        break;
    case kInterfaceOrientationLandscapeLeft:
        frame.x -= d;
        break;
    default:
        return;
    }
    animateFrame(frame, duration);
}

void EAGLView::doAnimationWhenAnotherEditBeClicked()
{
    // Does nothing until the keyboard has been announced once.
    if (m_keyboardShowNotification)
        Keyboard::sharedKeyboard().postNotification(*m_keyboardShowNotification);
}

View* EAGLView::firstResponderTextField() const
{
    // Looks at direct subviews only and picks them by class name; focusedTextField then casts the
    // result, and gets null for null.
    for (View* pView : getSubviews()) {
        if (std::string(pView->getClassName()) == "CustomUITextField" && pView->isFirstResponder())
            return pView;
    }
    return nullptr;
}

void EAGLView::handleTouchesAfterKeyboardShow()
{
    // Ends the editing of a text field only; this view's own first responder state is left alone.
    if (View* pField = firstResponderTextField())
        pField->resignFirstResponder();
}

void EAGLView::closeRequested()
{
    Application::sharedApplication().terminate();
}

bool EAGLView::keyPressed(Key key)
{
    // The handler comes first and can keep Escape and Menu from the engine by returning true. The
    // result tells whether the key was used, so other keys give false.
    if (m_keyHandler && m_keyHandler(key))
        return true;
    if (key == Key::kEscape)
        keypadPressed(kTypeBackClicked);
    else if (key == Key::kMenu)
        keypadPressed(kTypeMenuClicked);
    else
        return false;
    return true;
}

void EAGLView::keypadPressed(int type)
{
    // The observer is told before the engine, as it is for touches and typed text.
    if (m_pInputObserver != nullptr)
        m_pInputObserver->keypadPressed(type);
    KTDirector::sharedDirector()->getKeypadDispatcher()->dispatchKeypadMSG(type);
}

} // namespace kite
