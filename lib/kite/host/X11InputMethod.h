#pragma once
// The X input method of one window, as the platform's keyboard would be:
// the session's input method (named by XMODIFIERS) when one answers, else
// Xlib's own, which turns keys into the keyboard layout's text and compose
// sequences. A composition in progress (the pre-edit text) reaches the
// listener when the method lets the window draw it (on-the-spot); otherwise
// the method draws it itself beside the spot the window gives
// (over-the-spot). All text is UTF-8: the process's character type locale is
// made a UTF-8 one when it is not. Main thread only, like the window.

#include <memory>
#include <string>

namespace kite {

class X11InputMethod
{
public:
    class Listener
    {
    public:
        /// The whole composition so far; empty when it ended or was dropped.
        virtual void preeditChanged(const std::string& text) = 0;

    protected:
        virtual ~Listener() = default;
    };

    /// An input method with a context on the window; null (with a log line)
    /// when not even Xlib's own opens. The listener outlives the method.
    static std::unique_ptr<X11InputMethod> open(void* xDisplay, unsigned long window, Listener& listener);
    ~X11InputMethod();
    X11InputMethod(const X11InputMethod&) = delete;
    X11InputMethod& operator=(const X11InputMethod&) = delete;

    /// Event mask bits the method needs on the window.
    long getFilterEvents() const;
    /// True when the method took the event (a key of a composition).
    bool filter(void* xEvent);
    /// The committed UTF-8 text of a key press the method did not take, and
    /// its key symbol (0 when the event carries only text).
    std::string lookup(void* xKeyEvent, unsigned long& keySym);
    /// Follows the window's keyboard focus.
    void setFocus(bool focused);
    /// Where an over-the-spot composition is drawn: window pixels, the
    /// baseline's left end.
    void setSpot(int x, int y);
    /// Drops a composition in progress (the text field it was for let go).
    void reset();
    /// The window or the connection is gone: the method is forgotten
    /// without another call to X.
    void abandon();

private:
    X11InputMethod(void* xDisplay, unsigned long window, Listener& listener);
    /// Opens the method (the session's, or Xlib's own when that fails) and
    /// a context in the best style both offer.
    bool connect();
    bool createContext();
    bool createContextWithStyle(unsigned long style);
    void disconnect();

    /// The method replaced `length` characters of the composition from
    /// `first` by text; `ended` when the composition is over.
    void preeditEdited(size_t first, size_t length, const std::wstring& text);
    void preeditEnded();
    /// The session's method went away: its context is gone with it.
    void methodGone();

    friend struct X11InputMethodCallbacks;

    void* m_pXDisplay;
    unsigned long m_uWindow;
    Listener& m_listener;
    void* m_pIM = nullptr;
    void* m_pIC = nullptr;
    void* m_pFontSet = nullptr;
    /// The composition as characters, so that the method's edits by
    /// character position apply.
    std::wstring m_sPreedit;
    /// The window shows the composition itself.
    bool m_bOnTheSpot = false;
    /// The session's input method answered (not Xlib's own).
    bool m_bSessionMethod = false;
    bool m_bFocused = true;
    int m_nSpotX = 0;
    int m_nSpotY = 0;
};

} // namespace kite
