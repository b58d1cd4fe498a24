/*
 * Opens an X11 window with an EGL surface and turns the window's event queue into calls on a sink.
 * create() connects, installs the error handlers and has the base class set up EGL;
 * createSurface() makes the window, attaches the input method and clipboard, then maps it. From
 * then on pollEvents() drives the input: an event goes to the input method first, and what that
 * leaves is sent on to the sink, the clipboard or the size check. Two flags end the work:
 * m_bConnectionLost, set from Xlib's handler, and m_bGone, set once the closing is reported, after
 * which polling and resizing are refused.
 */
#include "kite/host/X11WindowContext.h"

#include "kite/host/X11Clipboard.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdio>
#include <utility>

namespace kite {

namespace {

Display* asDisplay(void* p)
{
    return static_cast<Display*>(p);
}

// The X11 platform is named outright when EGL has the extension call; otherwise, or when that call
// yields no display, eglGetDisplay has to work out for itself what kind of native display the
// pointer is.
EGLDisplay eglDisplayFor(Display* xDisplay)
{
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay != nullptr) {
        EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_X11_KHR, xDisplay, nullptr);
        if (display != EGL_NO_DISPLAY)
            return display;
    }
    return eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(xDisplay));
}

// Protocol errors come from requests on a window that another client has
// just destroyed; the DestroyNotify that follows ends the run. Xlib's
// default would end the process instead.
int ignoreProtocolError(Display* /*display*/, XErrorEvent* /*error*/)
{
    return 0;
}

// A lost connection: the default handlers print and end the process; these
// let Xlib mark the connection dead and return, so the window closes as if
// the user had closed it.
int quietIOError(Display* /*display*/)
{
    return 0;
}

void connectionLost(Display* /*display*/, void* userData)
{
    *static_cast<bool*>(userData) = true;
}

X11WindowContext::EventSink::Key keyOf(KeySym keySym)
{
    using Key = X11WindowContext::EventSink::Key;
    // Keypad arrows have key symbols of their own (XK_KP_Up is not XK_Up), so they come out as
    // kOther.
    static const std::pair<KeySym, Key> kKeys[] = {
        {XK_Escape, Key::kEscape}, {XK_Menu, Key::kMenu},       {XK_Up, Key::kUp},   {XK_Down, Key::kDown},
        {XK_Prior, Key::kPageUp},  {XK_Next, Key::kPageDown}, {XK_Home, Key::kHome}, {XK_End, Key::kEnd},
    };
    for (const auto& [sym, key] : kKeys) {
        if (sym == keySym)
            return key;
    }
    return Key::kOther;
}

} // namespace

bool X11WindowContext::isDisplayAvailable()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XCloseDisplay(display);
    return true;
}

std::unique_ptr<X11WindowContext> X11WindowContext::create(int width, int height,
                                                           const std::string& title)
{
    Display* xDisplay = XOpenDisplay(nullptr);
    if (xDisplay == nullptr) {
        fprintf(stderr, "Kite: X11: cannot open the display\n");
        return nullptr;
    }
    // Both handlers are process-wide, so they also cover any other X connection the process has.
    XSetErrorHandler(ignoreProtocolError);
    XSetIOErrorHandler(quietIOError);
    std::unique_ptr<X11WindowContext> context(new X11WindowContext(xDisplay, title));
    XSetIOErrorExitHandler(xDisplay, connectionLost, &context->m_bConnectionLost);
    if (!context->initialize(eglDisplayFor(xDisplay), EGL_WINDOW_BIT, width, height))
        return nullptr;
    return context;
}

X11WindowContext::X11WindowContext(void* xDisplay, std::string title)
    : m_pXDisplay(xDisplay)
    , m_sTitle(std::move(title))
{
}

X11WindowContext::~X11WindowContext()
{
    // The base destructor destroys the EGL surface after this body runs, so
    // the window it was made on must outlive this body: it is only hidden
    // here; it and the X connection go with the process.
    if (m_uWindow != 0 && !m_bGone) {
        XUnmapWindow(asDisplay(m_pXDisplay), m_uWindow);
        XFlush(asDisplay(m_pXDisplay));
    }
    // The flush above can itself discover a broken connection and set the flag, so this test comes
    // after it. The input method is a member and is destroyed after this body, which makes this
    // the last chance to tell it that X must not be called.
    if (m_pInputMethod != nullptr && (m_bGone || m_bConnectionLost))
        m_pInputMethod->abandon();
}

void* X11WindowContext::createSurface(int width, int height)
{
    Display* display = asDisplay(m_pXDisplay);
    const int screen = DefaultScreen(display);
    m_uWindow = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                    static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                    BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, m_uWindow, m_sTitle.c_str());
    holdSize(width, height);
    // Events are selected before the window is mapped, so the focus and configure events that
    // mapping brings are not missed.
    setUpInput();
    Atom deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, m_uWindow, &deleteAtom, 1);
    m_uDeleteAtom = deleteAtom;
    XMapWindow(display, m_uWindow);
    XFlush(display);

    EGLSurface surface = eglCreateWindowSurface(getDisplay(), getConfig(),
                                                static_cast<EGLNativeWindowType>(m_uWindow), nullptr);
    if (surface == EGL_NO_SURFACE)
        fprintf(stderr, "Kite: EGL: eglCreateWindowSurface failed (error 0x%04X)\n", eglGetError());
    return surface;
}

void X11WindowContext::setUpInput()
{
    Display* display = asDisplay(m_pXDisplay);
    m_pInputMethod = X11InputMethod::open(m_pXDisplay, m_uWindow, *this);
    m_pClipboard = std::make_unique<X11Clipboard>(m_pXDisplay, m_uWindow);
    // XSelectInput replaces this client's whole mask for the window, so the method's bits have to
    // go in with the rest. Selection events and client messages have no mask bit and arrive
    // regardless.
    const long methodEvents = m_pInputMethod != nullptr ? m_pInputMethod->getFilterEvents() : 0;
    XSelectInput(display, m_uWindow,
                 ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask | StructureNotifyMask
                     | ExposureMask | FocusChangeMask | PropertyChangeMask | methodEvents);
}

void X11WindowContext::setCompositionSpot(int x, int y)
{
    if (m_pInputMethod != nullptr && !m_bGone)
        m_pInputMethod->setSpot(x, y);
}

void X11WindowContext::cancelComposition()
{
    if (m_pInputMethod != nullptr && !m_bGone)
        m_pInputMethod->reset();
}

void X11WindowContext::preeditChanged(const std::string& text)
{
    // m_pSink is set only while pollEvents() runs; a composition change reported at another time,
    // say from a reset() between polls, is dropped.
    if (m_pSink != nullptr)
        m_pSink->compositionChanged(text);
}

void X11WindowContext::keyPressed(void* xKeyEvent, EventSink& sink)
{
    auto* event = static_cast<XKeyEvent*>(xKeyEvent);
    unsigned long keySym = 0;
    const std::string text = m_pInputMethod != nullptr ? m_pInputMethod->lookup(event, keySym) : std::string();
    // The sink is asked before the Ctrl shortcuts too, so a key it takes neither pastes nor
    // copies. A press without a symbol from the table reaches it as kOther.
    if (sink.keyPressed(keyOf(keySym)))
        return;
    if ((event->state & ControlMask) != 0) {
        // The shortcuts go by the key's place in the first layout, so that
        // they work the same under a Greek or Russian one.
        const KeySym key = XkbKeycodeToKeysym(asDisplay(m_pXDisplay), static_cast<KeyCode>(event->keycode), 0, 0);
        // Level 0 is the unshifted symbol, so Ctrl+Shift+V matches XK_v as well. Pasting is merely
        // requested here; the text comes back through a later event in pollEvents().
        if (key == XK_v) {
            m_pClipboard->requestPaste(X11Clipboard::Selection::kClipboard, event->time);
        } else if (key == XK_c) {
            if (std::optional<std::string> copied = sink.textToCopy())
                m_pClipboard->copy(*copied, event->time);
        }
        return; // other control keys type nothing
    }
    // Tested before the text, so a press that carries both counts as a backspace.
    if (keySym == XK_BackSpace)
        sink.backspacePressed();
    else if (!text.empty())
        sink.textTyped(text);
}

void X11WindowContext::holdSize(int width, int height)
{
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr)
        return;
    // Equal minimum and maximum leave the window manager no room: 800x600 allows widths from 800
    // to 800 and heights from 600 to 600.
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(asDisplay(m_pXDisplay), m_uWindow, hints);
    XFree(hints);
}

bool X11WindowContext::resize(int width, int height)
{
    if (width < 1 || height < 1) {
        fprintf(stderr, "Kite: X11: invalid window size %dx%d\n", width, height);
        return false;
    }
    if (m_bGone)
        return false;
    // The hints change before the size is requested: with the old ones still in place, a window
    // manager could hold the window to its former size.
    holdSize(width, height);
    XResizeWindow(asDisplay(m_pXDisplay), m_uWindow, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    XFlush(asDisplay(m_pXDisplay));
    // Stored at once, without waiting for the server, so that the ConfigureNotify of this very
    // change matches the stored size and is not undone in pollEvents().
    setSize(width, height);
    return true;
}

void X11WindowContext::markGone(EventSink& sink)
{
    if (m_bGone)
        return;
    // Set before the call, so a sink that calls resize() from closeRequested() is already refused.
    m_bGone = true;
    sink.closeRequested();
}

void X11WindowContext::pollEvents(EventSink& sink)
{
    if (m_bGone)
        return;
    Display* display = asDisplay(m_pXDisplay);
    // XPending reads the connection: a lost one sets the flag and reads nothing.
    m_pSink = &sink;
    while (!m_bConnectionLost && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        // Must come before the switch: a key press the method takes for a composition would
        // otherwise be typed as well.
        if (m_pInputMethod != nullptr && m_pInputMethod->filter(&event))
            continue;
        switch (event.type) {
        case ButtonPress:
            if (event.xbutton.button == Button1) {
                // X grabs the pointer for the window while a button is held, so moves and the
                // release arrive even from outside it, with coordinates that can be negative or
                // beyond the size.
                m_bPointerDown = true;
                sink.pointerPressed(event.xbutton.x, event.xbutton.y);
            } else if (event.xbutton.button == Button2) {
                m_pClipboard->requestPaste(X11Clipboard::Selection::kPrimary, event.xbutton.time);
            }
            break;
        case MotionNotify:
            if (m_bPointerDown)
                sink.pointerMoved(event.xmotion.x, event.xmotion.y);
            break;
        case ButtonRelease:
            if (event.xbutton.button == Button1 && m_bPointerDown) {
                m_bPointerDown = false;
                sink.pointerReleased(event.xbutton.x, event.xbutton.y);
            }
            break;
        case KeyPress:
            keyPressed(&event.xkey, sink);
            break;
        case FocusIn:
        case FocusOut:
            // Focus that only follows the pointer over the root says nothing
            // about this window.
            if (m_pInputMethod != nullptr && event.xfocus.detail != NotifyPointer)
                m_pInputMethod->setFocus(event.type == FocusIn);
            break;
        case SelectionRequest:
        case SelectionClear:
        case SelectionNotify:
        case PropertyNotify:
            if (std::optional<std::string> pasted = m_pClipboard->handleEvent(&event))
                sink.textPasted(*pasted);
            break;
        case ConfigureNotify:
            // Without a window manager to hold the size hints, a resize by
            // another client reaches the window: it is undone.
            if (event.xconfigure.width != getWidth() || event.xconfigure.height != getHeight()) {
                // With a stored size of 800x600, a foreign resize to 900x600 is answered by a
                // request for 800x600; the ConfigureNotify of that one matches, so the exchange
                // ends.
                XResizeWindow(display, m_uWindow, static_cast<unsigned>(getWidth()),
                              static_cast<unsigned>(getHeight()));
                XFlush(display);
            }
            break;
        case DestroyNotify:
            if (event.xdestroywindow.window == m_uWindow) {
                // Polling must stop here, as the window id is dead and other branches would use
                // it. The sink pointer is cleared first because this return skips the clearing
                // after the loop.
                m_pSink = nullptr;
                return markGone(sink);
            }
            break;
        case ClientMessage:
            // The window manager asks and does not close: the window still exists, so m_bGone
            // stays false, polling goes on and a second request is reported again.
            if (static_cast<unsigned long>(event.xclient.data.l[0]) == m_uDeleteAtom)
                sink.closeRequested();
            break;
        default:
            break;
        }
    }
    m_pSink = nullptr;
    // Checked after the loop because an Xlib call inside it may have set the flag. m_bGone then
    // makes later polls return at the top, so the message is printed once.
    if (m_bConnectionLost) {
        fprintf(stderr, "Kite: X11: the display connection was lost\n");
        markGone(sink);
    }
}

} // namespace kite
