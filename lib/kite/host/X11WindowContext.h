#pragma once
// Stands in for a UIWindow with its CAEAGLLayer on a desktop: an X11 window
// whose EGL window surface the game draws into (same configuration as the
// headless context), and the window's input turned into what the platform
// view would receive: the left button as one finger; keys through the
// session's input method (or the keyboard layout) as UTF-8 text, with the
// composition in progress; Ctrl+V and the middle button paste the
// clipboard's or the primary selection's text, Ctrl+C copies what the sink
// gives. Like a device's screen the window has one size, which only the
// engine changes: the window manager is asked to keep it, and a resize by
// anyone else is undone. When the window is destroyed or the display
// connection is lost, the sink is told the window closed; no X call is made
// after that.

#include "kite/host/EGLSurfaceContext.h"
#include "kite/host/Touch.h"
#include "kite/host/X11InputMethod.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kite {

class X11Clipboard;

class X11WindowContext : public EGLSurfaceContext, private X11InputMethod::Listener
{
public:
    /// Receives the window's input; coordinates in pixels, origin top left.
    class EventSink
    {
    public:
        virtual void pointerPressed(float x, float y) = 0;
        virtual void pointerMoved(float x, float y) = 0;
        virtual void pointerReleased(float x, float y) = 0;
        /// Fingers on a touch screen (a browser's canvas; the window has
        /// none): those of one event whose phase changed, in pixels.
        enum class FingerPhase
        {
            kBegan,
            kMoved,
            kEnded,
            kCancelled,
        };
        virtual void fingersChanged(FingerPhase /*phase*/, const std::vector<Touch>& /*fingers*/) {}
        /// The keys a press can be, apart from its text.
        enum class Key
        {
            kOther,
            kEscape,
            kMenu,
            kUp,
            kDown,
            kPageUp,
            kPageDown,
            kHome,
            kEnd,
        };
        /// Every key press, first; true takes it, and no text or backspace
        /// of that press follows.
        virtual bool keyPressed(Key /*key*/) { return false; }
        /// UTF-8 text of one key press, or text an input method committed
        /// (Return is "\r"); ignored unless a receiver wants text.
        virtual void textTyped(const std::string& /*text*/) {}
        virtual void backspacePressed() {}
        /// The input method's composition in progress (UTF-8), shown in the
        /// window; empty when it ended: committed text follows as typed.
        virtual void compositionChanged(const std::string& /*text*/) {}
        /// UTF-8 text pasted from the clipboard or the primary selection.
        virtual void textPasted(const std::string& /*text*/) {}
        /// The text Ctrl+C copies; none when nothing may be copied.
        virtual std::optional<std::string> textToCopy() { return std::nullopt; }
        /// The user closed the window, another client destroyed it, or the
        /// display went away.
        virtual void closeRequested() = 0;

    protected:
        virtual ~EventSink() = default;
    };

    /// Whether an X display can be opened (DISPLAY set and reachable).
    static bool isDisplayAvailable();
    /// A shown window of width x height pixels with a current context; null
    /// (with a log line) when there is no display or EGL fails.
    static std::unique_ptr<X11WindowContext> create(int width, int height, const std::string& title);

    ~X11WindowContext() override;

    /// The window's new fixed size; the surface follows the window.
    bool resize(int width, int height) override;
    /// Hands every pending window event to sink, without waiting.
    void pollEvents(EventSink& sink);
    /// The X window (a Window id), for input sent by tests.
    unsigned long getWindowId() const { return m_uWindow; }
    /// Where the input method draws a composition it shows itself: window
    /// pixels, the text's baseline at its left end.
    void setCompositionSpot(int x, int y);
    /// Drops a composition in progress (its text field let go).
    void cancelComposition();

protected:
    void* createSurface(int width, int height) override;

private:
    X11WindowContext(void* xDisplay, std::string title);
    /// Minimum and maximum size both the given size, for the window manager.
    void holdSize(int width, int height);
    /// Tells the sink once that the window closed.
    void markGone(EventSink& sink);
    /// Opens the input method and the selections once the window exists.
    void setUpInput();
    void keyPressed(void* xKeyEvent, EventSink& sink);
    void preeditChanged(const std::string& text) override;

    void* m_pXDisplay;
    unsigned long m_uWindow = 0;
    unsigned long m_uDeleteAtom = 0;
    std::string m_sTitle;
    std::unique_ptr<X11InputMethod> m_pInputMethod;
    std::unique_ptr<X11Clipboard> m_pClipboard;
    /// The sink of the poll under way: the input method's callbacks run
    /// inside it.
    EventSink* m_pSink = nullptr;
    bool m_bPointerDown = false;
    bool m_bGone = false;
    /// Set by Xlib's handler when the connection breaks.
    bool m_bConnectionLost = false;
};

} // namespace kite
