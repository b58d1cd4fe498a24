/*
 * Turns key events into UTF-8 text through an X input method and reports the unfinished
 * composition to a listener. The method is opened by connect, which also creates an input context
 * in the best style on offer. Events then pass through filter first, and the key presses it leaves
 * go to lookup. While the user composes, Xlib calls back into the object, which edits its copy of
 * the composition and passes the whole of it on. If the method's server disappears, the handles
 * are cleared and the next lookup connects again.
 */
#include "kite/host/X11InputMethod.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <vector>

namespace kite {

namespace {

Display* asDisplay(void* p)
{
    return static_cast<Display*>(p);
}

/// Text from Xlib is in the locale's encoding, which is made UTF-8 here: a
/// locale of another encoding would hand the engine bytes it cannot read.
void useUtf8Locale()
{
    // The empty name takes the user's locale from the environment; it is kept when its encoding is
    // UTF-8.
    const char* locale = setlocale(LC_CTYPE, "");
    if (locale == nullptr || strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        setlocale(LC_CTYPE, "C.UTF-8");
}

// U+00E9 falls in the two-byte range: 0xC0 | 3 gives 0xC3 and 0x80 | 0x29 gives 0xA9. Values from
// 0x110000 up are no characters and are left out.
std::string toUtf8(const std::wstring& text)
{
    std::string out;
    for (const wchar_t wc : text) {
        const auto c = static_cast<uint32_t>(wc);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x110000) {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

/// Characters of locale-encoded text; undecodable bytes end it.
std::wstring fromMultiByte(const char* text)
{
    std::wstring out;
    std::mbstate_t state{};
    const char* end = text + strlen(text);
    while (text < end) {
        wchar_t wc = 0;
        const size_t n = mbrtowc(&wc, text, static_cast<size_t>(end - text), &state);
        // Zero is a null character, -1 an invalid sequence and -2 one cut short; what was decoded
        // before it is kept.
        if (n == 0 || n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2))
            break;
        out += wc;
        text += n;
    }
    return out;
}

// The styles tried, best first: the window draws the composition; the
// method draws it at the window's spot; the method draws it apart; no
// composition at all (Xlib's own method for simple layouts).
constexpr unsigned long kStyles[] = {
    XIMPreeditCallbacks | XIMStatusNothing,
    XIMPreeditPosition | XIMStatusNothing,
    XIMPreeditNothing | XIMStatusNothing,
    XIMPreeditNone | XIMStatusNone,
};

bool isOffered(XIM im, unsigned long style)
{
    XIMStyles* styles = nullptr;
    // XGetIMValues returns null on success, otherwise the name of the argument it could not serve.
    if (XGetIMValues(im, XNQueryInputStyle, &styles, nullptr) != nullptr || styles == nullptr)
        return false;
    bool offered = false;
    // A style is a pair of composition and status bits, and the whole pair has to match.
    for (unsigned short i = 0; i < styles->count_styles; ++i)
        offered = offered || styles->supported_styles[i] == style;
    XFree(styles);
    return offered;
}

/// Whether XMODIFIERS names an input method server.
bool sessionMethodNamed()
{
    const char* modifiers = getenv("XMODIFIERS");
    if (modifiers == nullptr)
        return false;
    // name + 4 steps over "@im=" to the method's name; an empty one, none and local do not count
    // as a server.
    const char* name = strstr(modifiers, "@im=");
    return name != nullptr && name[4] != '\0' && strncmp(name + 4, "none", 4) != 0
           && strncmp(name + 4, "local", 5) != 0;
}

/// Xlib keeps every callback as one function type and calls each with the
/// arguments of its own kind.
template <typename Function> XIMProc asProc(Function function)
{
    return reinterpret_cast<XIMProc>(reinterpret_cast<void (*)()>(function));
}

} // namespace

/// Xlib calls these with the method object as client data.
struct X11InputMethodCallbacks
{
    // The client data is the address given at registration, so the object must stay where it is
    // while its method is open; open() creates it on the heap.
    static X11InputMethod* method(XPointer self) { return reinterpret_cast<X11InputMethod*>(self); }

    static int start(XIC, XPointer, XPointer)
    {
        return -1; // no limit on the composition's length
    }
    static void done(XIC, XPointer self, XPointer) { method(self)->preeditEnded(); }
    static void draw(XIC, XPointer self, XPointer data)
    {
        const auto* change = reinterpret_cast<XIMPreeditDrawCallbackStruct*>(data);
        std::wstring text;
        // A null text means deletion: the string stays empty and the range is replaced with
        // nothing.
        if (change->text != nullptr) {
            if (change->text->encoding_is_wchar && change->text->string.wide_char != nullptr)
                text.assign(change->text->string.wide_char, change->text->length);
            else if (!change->text->encoding_is_wchar && change->text->string.multi_byte != nullptr)
                text = fromMultiByte(change->text->string.multi_byte);
            else
                return; // only the highlighting changed
        }
        // The range counts characters, not bytes, which is why the composition is kept as wide
        // characters. Negative values become 0 first, as the cast to size_t would make them huge.
        method(self)->preeditEdited(static_cast<size_t>(std::max(change->chg_first, 0)),
                                    static_cast<size_t>(std::max(change->chg_length, 0)), text);
    }
    // The callback style requires this one to be registered along with the others, though the
    // caret's place is not used.
    static void caret(XIC, XPointer, XPointer) {}
    static void destroyed(XIM, XPointer self, XPointer) { method(self)->methodGone(); }
};

std::unique_ptr<X11InputMethod> X11InputMethod::open(void* xDisplay, unsigned long window, Listener& listener)
{
    // Has to precede connect: the modifiers and XOpenIM work with the locale current at that
    // moment.
    useUtf8Locale();
    std::unique_ptr<X11InputMethod> method(new X11InputMethod(xDisplay, window, listener));
    if (!method->connect()) {
        fprintf(stderr, "Kite: X11: no input method opens; keys give no text\n");
        return nullptr;
    }
    return method;
}

X11InputMethod::X11InputMethod(void* xDisplay, unsigned long window, Listener& listener)
    : m_pXDisplay(xDisplay)
    , m_uWindow(window)
    , m_listener(listener)
{
}

X11InputMethod::~X11InputMethod()
{
    // The context goes before the font set, which it may have been created with.
    disconnect();
    if (m_pFontSet != nullptr)
        XFreeFontSet(asDisplay(m_pXDisplay), static_cast<XFontSet>(m_pFontSet));
}

// Expects no open method or context, since it overwrites both handles. Failure leaves both null,
// so it can be tried again.
bool X11InputMethod::connect()
{
    // The session's method first; when it does not answer (not running, or
    // not serving this locale), Xlib's own still gives the layout's text.
    for (const char* modifiers : {"", "@im=none"}) {
        // An empty string leaves the choice to XMODIFIERS, while "@im=none" takes precedence over
        // it.
        if (XSetLocaleModifiers(modifiers) == nullptr)
            continue;
        XIM im = XOpenIM(asDisplay(m_pXDisplay), nullptr, nullptr, nullptr);
        if (im == nullptr)
            continue;
        m_pIM = im;
        m_bSessionMethod = modifiers[0] == '\0' && sessionMethodNamed();
        XIMCallback destroy{reinterpret_cast<XPointer>(this),
                            asProc(&X11InputMethodCallbacks::destroyed)};
        XSetIMValues(im, XNDestroyCallback, &destroy, nullptr);
        if (createContext())
            return true;
        // Closes the method that gave no context, whose handle the next round would otherwise
        // overwrite.
        disconnect();
    }
    return false;
}

bool X11InputMethod::createContext()
{
    for (unsigned long style : kStyles) {
        // A style on offer can still fail to give a context; the loop then goes on to the next.
        if (isOffered(static_cast<XIM>(m_pIM), style) && createContextWithStyle(style)) {
            m_bOnTheSpot = (style & XIMPreeditCallbacks) != 0;
            if (m_bSessionMethod)
                fprintf(stderr, "Kite: X11: input method %s, composition %s\n", getenv("XMODIFIERS"),
                        m_bOnTheSpot ? "in the window" : "drawn by the method");
            return true;
        }
    }
    return false;
}

bool X11InputMethod::createContextWithStyle(unsigned long style)
{
    XIM im = static_cast<XIM>(m_pIM);
    XVaNestedList preedit = nullptr;
    // The nested list holds the addresses of these callbacks and of the spot, so they have to live
    // until XCreateIC has read them.
    XIMCallback start{reinterpret_cast<XPointer>(this), asProc(&X11InputMethodCallbacks::start)};
    XIMCallback done{reinterpret_cast<XPointer>(this), asProc(&X11InputMethodCallbacks::done)};
    XIMCallback draw{reinterpret_cast<XPointer>(this), asProc(&X11InputMethodCallbacks::draw)};
    XIMCallback caret{reinterpret_cast<XPointer>(this), asProc(&X11InputMethodCallbacks::caret)};
    // Uses the last place given to setSpot, which may have been called before this context
    // existed.
    XPoint spot{static_cast<short>(m_nSpotX), static_cast<short>(m_nSpotY)};
    if ((style & XIMPreeditCallbacks) != 0) {
        preedit = XVaCreateNestedList(0, XNPreeditStartCallback, &start, XNPreeditDoneCallback, &done,
                                      XNPreeditDrawCallback, &draw, XNPreeditCaretCallback, &caret, nullptr);
    } else if ((style & XIMPreeditPosition) != 0) {
        // Methods that draw at the spot may want the client's font set.
        if (m_pFontSet == nullptr) {
            char** missing = nullptr;
            int missingCount = 0;
            char* fallback = nullptr;
            // Kept for later contexts and freed by the destructor. It may stay null, and then the
            // spot is sent alone.
            m_pFontSet = XCreateFontSet(asDisplay(m_pXDisplay), "-*-*-medium-r-normal--*-140-*-*-*-*-*-*,*",
                                        &missing, &missingCount, &fallback);
            if (missing != nullptr)
                XFreeStringList(missing);
        }
        preedit = m_pFontSet != nullptr
                      ? XVaCreateNestedList(0, XNSpotLocation, &spot, XNFontSet, m_pFontSet, nullptr)
                      : XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
    }
    // The last two styles build no list, and the attribute is then left out, because a null would
    // end the argument list early.
    XIC ic = preedit != nullptr
                 ? XCreateIC(im, XNInputStyle, style, XNClientWindow, m_uWindow, XNFocusWindow, m_uWindow,
                             XNPreeditAttributes, preedit, nullptr)
                 : XCreateIC(im, XNInputStyle, style, XNClientWindow, m_uWindow, XNFocusWindow, m_uWindow, nullptr);
    if (preedit != nullptr)
        XFree(preedit);
    if (ic == nullptr)
        return false;
    m_pIC = ic;
    // Focus gained before this context existed, as after a reconnect, is passed on now.
    if (m_bFocused)
        XSetICFocus(ic);
    return true;
}

void X11InputMethod::disconnect()
{
    // A context belongs to its method, so it is destroyed first.
    if (m_pIC != nullptr)
        XDestroyIC(static_cast<XIC>(m_pIC));
    if (m_pIM != nullptr)
        XCloseIM(static_cast<XIM>(m_pIM));
    m_pIC = nullptr;
    m_pIM = nullptr;
}

// The events the method needs to see, 0 without a context. The window has to select them besides
// its own, or the method misses them.
long X11InputMethod::getFilterEvents() const
{
    long mask = 0;
    if (m_pIC != nullptr)
        XGetICValues(static_cast<XIC>(m_pIC), XNFilterEvents, &mask, nullptr);
    return mask;
}

// True means the method took the event and the caller must not handle it further. With None, Xlib
// goes by the event's own window.
bool X11InputMethod::filter(void* xEvent)
{
    // Every event goes through: the method's own protocol travels in
    // events of the display too.
    return XFilterEvent(static_cast<XEvent*>(xEvent), None) == True;
}

std::string X11InputMethod::lookup(void* xKeyEvent, unsigned long& keySym)
{
    // Must be a key press that filter did not take: Xlib leaves the text lookup undefined for
    // releases.
    auto* event = static_cast<XKeyPressedEvent*>(xKeyEvent);
    KeySym sym = 0;
    if (m_pIC == nullptr && m_pIM == nullptr)
        connect(); // the session's method went away: Xlib's own takes over
    if (m_pIC == nullptr) {
        // Index 0 is the key's symbol without Shift; no text is given in this state.
        keySym = XLookupKeysym(event, 0);
        return std::string();
    }
    std::vector<char> buffer(64);
    Status status = 0;
    int length = Xutf8LookupString(static_cast<XIC>(m_pIC), event, buffer.data(),
                                   static_cast<int>(buffer.size()), &sym, &status);
    // Nothing was copied and length is the size needed: a phrase of 200 bytes makes the buffer
    // 201, and the same event is looked up again.
    if (status == XBufferOverflow) {
        buffer.resize(static_cast<size_t>(length) + 1);
        length = Xutf8LookupString(static_cast<XIC>(m_pIC), event, buffer.data(),
                                   static_cast<int>(buffer.size()), &sym, &status);
    }
    // A phrase committed by the method can come without a key symbol, and a key such as an arrow
    // without text; the status tells which of the two is valid.
    keySym = status == XLookupKeySym || status == XLookupBoth ? sym : 0;
    if (status != XLookupChars && status != XLookupBoth)
        return std::string();
    return std::string(buffer.data(), static_cast<size_t>(std::max(length, 0)));
}

void X11InputMethod::setFocus(bool focused)
{
    // Remembered even without a context, for createContextWithStyle to apply.
    m_bFocused = focused;
    if (m_pIC == nullptr)
        return;
    if (focused)
        XSetICFocus(static_cast<XIC>(m_pIC));
    else
        XUnsetICFocus(static_cast<XIC>(m_pIC));
}

void X11InputMethod::setSpot(int x, int y)
{
    m_nSpotX = x;
    m_nSpotY = y;
    // When the window draws the composition itself, the method has no use for the spot.
    if (m_pIC == nullptr || m_bOnTheSpot)
        return;
    XPoint spot{static_cast<short>(x), static_cast<short>(y)};
    XVaNestedList preedit = XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
    XSetICValues(static_cast<XIC>(m_pIC), XNPreeditAttributes, preedit, nullptr);
    XFree(preedit);
}

void X11InputMethod::reset()
{
    if (m_pIC != nullptr) {
        // What the method held back is dropped, not typed.
        if (char* pending = Xutf8ResetIC(static_cast<XIC>(m_pIC)))
            XFree(pending);
    }
    // The reset need not trigger the done callback, so the composition is cleared here; if the
    // callback did run, this does nothing.
    preeditEnded();
}

// Replacing 2 characters from 1 in "abcd" with "X" gives "aXd". A range past the end is cut to
// fit: first 9 becomes 4 and the length 0, so the text is appended.
void X11InputMethod::preeditEdited(size_t first, size_t length, const std::wstring& text)
{
    first = std::min(first, m_sPreedit.size());
    length = std::min(length, m_sPreedit.size() - first);
    m_sPreedit.replace(first, length, text);
    m_listener.preeditChanged(toUtf8(m_sPreedit));
}

void X11InputMethod::preeditEnded()
{
    // done, reset and methodGone can follow one another; this check lets the listener hear of the
    // end once.
    if (m_sPreedit.empty())
        return;
    m_sPreedit.clear();
    m_listener.preeditChanged(std::string());
}

// Forgets the handles without an Xlib call, so the destructor then has nothing to release. A
// lookup after this would connect again, so the display must still be usable for one.
void X11InputMethod::abandon()
{
    m_pIC = nullptr;
    m_pIM = nullptr;
    m_pFontSet = nullptr;
}

// The two nulls also make the next lookup call connect. The font set belongs to the client, not
// the method, and stays for the next context.
void X11InputMethod::methodGone()
{
    // Xlib freed the method and its context already.
    m_pIC = nullptr;
    m_pIM = nullptr;
    fprintf(stderr, "Kite: X11: the input method went away\n");
    preeditEnded();
}

} // namespace kite
