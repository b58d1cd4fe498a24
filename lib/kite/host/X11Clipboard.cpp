/*
 * Exchanges text with other X clients through selections, which work by messages rather than
 * shared storage. A paste starts in requestPaste and ends some events later in handleEvent: a
 * SelectionNotify brings the text at once, or announces pieces that then arrive as property
 * changes. A copy stores the text and answers a SelectionRequest whenever another client wants it.
 * The window must therefore select property changes, and its events must keep reaching
 * handleEvent. One property receives the pastes, so one paste runs at a time.
 */
#include "kite/host/X11Clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>

namespace kite {

namespace {

Display* asDisplay(void* p)
{
    return static_cast<Display*>(p);
}

/// 32-bit units read from a property at a time.
constexpr long kReadUnits = 1 << 16;

} // namespace

X11Clipboard::X11Clipboard(void* xDisplay, unsigned long window)
    : m_pXDisplay(xDisplay)
    , m_uWindow(window)
{
    Display* display = asDisplay(xDisplay);
    // Atoms are numbers given out by the server, so they are looked up for this connection; False
    // creates a name that does not exist yet.
    m_uClipboard = XInternAtom(display, "CLIPBOARD", False);
    m_uUtf8String = XInternAtom(display, "UTF8_STRING", False);
    m_uTargets = XInternAtom(display, "TARGETS", False);
    m_uIncr = XInternAtom(display, "INCR", False);
    m_uPasteProperty = XInternAtom(display, "KITE_PASTE", False);
}

void X11Clipboard::requestPaste(Selection selection, unsigned long time)
{
    m_bIncremental = false;
    m_sPieces.clear();
    Display* display = asDisplay(m_pXDisplay);
    // Removes what an earlier answer may have left, which could otherwise be read as part of this
    // paste.
    XDeleteProperty(display, m_uWindow, m_uPasteProperty);
    XConvertSelection(display, selection == Selection::kClipboard ? m_uClipboard : XA_PRIMARY, m_uUtf8String,
                      m_uPasteProperty, m_uWindow, time);
    XFlush(display);
}

void X11Clipboard::copy(const std::string& text, unsigned long time)
{
    Display* display = asDisplay(m_pXDisplay);
    XSetSelectionOwner(display, m_uClipboard, m_uWindow, time);
    // XSetSelectionOwner reports no result, and the server ignores a time older than the last
    // change of owner, so asking back is how a refusal shows.
    if (XGetSelectionOwner(display, m_uClipboard) != m_uWindow) {
        fprintf(stderr, "Kite: X11: could not own the clipboard\n");
        m_sCopied.clear();
        return;
    }
    m_sCopied = text;
    XFlush(display);
}

std::optional<std::string> X11Clipboard::handleEvent(void* xEvent)
{
    auto* event = static_cast<XEvent*>(xEvent);
    switch (event->type) {
    case SelectionRequest:
        answerRequest(xEvent);
        break;
    case SelectionClear:
        // PRIMARY is not owned here, so losing another selection leaves the copied text alone.
        if (event->xselectionclear.selection == m_uClipboard)
            m_sCopied.clear();
        break;
    case SelectionNotify:
        return receivedNotify(xEvent);
    case PropertyNotify:
        // An owner writes the property before it sends SelectionNotify, so that first change finds
        // m_bIncremental unset and is passed over. The deletions made by takeProperty arrive with
        // the state PropertyDelete and are no pieces.
        if (m_bIncremental && event->xproperty.atom == m_uPasteProperty
            && event->xproperty.state == PropertyNewValue)
            return receivedPiece();
        break;
    default:
        break;
    }
    return std::nullopt;
}

void X11Clipboard::answerRequest(void* xEvent)
{
    const XSelectionRequestEvent& request = static_cast<XEvent*>(xEvent)->xselectionrequest;
    Display* display = asDisplay(m_pXDisplay);
    // Clients of the oldest conventions name no property: the target's name serves.
    Atom property = request.property != None ? request.property : request.target;
    if (request.selection != m_uClipboard || m_sCopied.empty()) {
        property = None;
    } else if (request.target == m_uTargets) {
        // Format 32 data is passed to Xlib as an array of longs, which is what Atom is, even where
        // a long has 64 bits.
        const Atom targets[] = {m_uTargets, m_uUtf8String};
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets), 2);
    } else if (request.target == m_uUtf8String) {
        XChangeProperty(display, request.requestor, property, m_uUtf8String, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(m_sCopied.data()),
                        static_cast<int>(m_sCopied.size()));
    } else {
        property = None; // only UTF-8 text is offered
    }
    // The requestor waits for this event whether or not it gets text; a property of None tells it
    // the request was refused.
    XEvent answer{};
    answer.xselection.type = SelectionNotify;
    answer.xselection.display = display;
    answer.xselection.requestor = request.requestor;
    answer.xselection.selection = request.selection;
    answer.xselection.target = request.target;
    answer.xselection.property = property;
    answer.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, &answer);
    XFlush(display);
}

// The type is reported even when the text is not, so the caller can tell an INCR announcement,
// whose format is not 8 and whose text comes back empty, from real text.
std::optional<std::string> X11Clipboard::takeProperty(unsigned long& type)
{
    Display* display = asDisplay(m_pXDisplay);
    std::string text;
    long offset = 0;
    for (;;) {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, m_uWindow, m_uPasteProperty, offset, kReadUnits, False, AnyPropertyType,
                               &actualType, &format, &count, &after, &data) != Success)
            return std::nullopt;
        type = actualType;
        if (data != nullptr && format == 8)
            text.append(reinterpret_cast<const char*>(data), count);
        if (data != nullptr)
            XFree(data);
        if (format != 8 || after == 0)
            break;
        // The unread bytes are known from the first read, so a large property is dropped early:
        // 262144 read and 4000000 left make 4262144, over the limit of 4194304.
        if (text.size() + after > kMaxPasteBytes) {
            fprintf(stderr, "Kite: X11: the pasted text is larger than %zu bytes: dropped\n", kMaxPasteBytes);
            XDeleteProperty(display, m_uWindow, m_uPasteProperty);
            return std::nullopt;
        }
        // Offsets count 4-byte units: a full read of 65536 units gives 262144 bytes, and 262144 /
        // 4 moves on by 65536. With bytes still left the read was full, so the division is exact.
        offset += static_cast<long>(count / 4);
    }
    // Deleting the property asks an incremental owner for the next piece.
    XDeleteProperty(display, m_uWindow, m_uPasteProperty);
    XFlush(display);
    return text;
}

std::optional<std::string> X11Clipboard::receivedNotify(void* xEvent)
{
    const XSelectionEvent& notify = static_cast<XEvent*>(xEvent)->xselection;
    if (notify.requestor != m_uWindow || notify.property == None)
        return std::nullopt; // no owner, or no UTF-8 text to give
    unsigned long type = None;
    std::optional<std::string> text = takeProperty(type);
    // takeProperty has already deleted the announcement, which is the owner's signal to write the
    // first piece.
    if (type == m_uIncr) {
        m_bIncremental = true;
        m_sPieces.clear();
        return std::nullopt;
    }
    if (type != m_uUtf8String)
        return std::nullopt;
    return text;
}

std::optional<std::string> X11Clipboard::receivedPiece()
{
    unsigned long type = None;
    std::optional<std::string> piece = takeProperty(type);
    if (!piece) {
        m_bIncremental = false;
        return std::nullopt;
    }
    if (!piece->empty()) {
        // The limit in takeProperty covers one property; this one covers the sum of the pieces.
        if (m_sPieces.size() + piece->size() > kMaxPasteBytes) {
            fprintf(stderr, "Kite: X11: the pasted text is larger than %zu bytes: dropped\n", kMaxPasteBytes);
            m_bIncremental = false;
            m_sPieces.clear();
            return std::nullopt;
        }
        m_sPieces += *piece;
        return std::nullopt;
    }
    // The empty piece ends the paste.
    m_bIncremental = false;
    // The swap hands the text over and leaves m_sPieces empty for the next paste.
    std::string text;
    text.swap(m_sPieces);
    return text;
}

} // namespace kite
