#pragma once
// The X selections of a window, as the platform's pasteboard serves a text
// field. Pasting asks the owner of CLIPBOARD (Ctrl+V) or PRIMARY (the middle
// button) for UTF-8 text (UTF8_STRING, also in pieces: INCR) and hands it
// over whole once it has arrived. Copying makes the window the owner of
// CLIPBOARD, answering other clients with the text as UTF-8 until one of
// them takes the ownership. Main thread only, like the window.

#include <optional>
#include <string>

namespace kite {

class X11Clipboard
{
public:
    enum class Selection { kClipboard, kPrimary };

    /// A paste larger than this (bytes) is dropped with a log line: a text
    /// field has no use for it and the owner is another program.
    static constexpr size_t kMaxPasteBytes = 4 << 20;

    X11Clipboard(void* xDisplay, unsigned long window);

    /// Asks the selection's owner for its text; `time` is the event's
    /// server time. A paste still under way is dropped.
    void requestPaste(Selection selection, unsigned long time);
    /// Owns CLIPBOARD with this text.
    void copy(const std::string& text, unsigned long time);
    /// The text being served, empty when another client owns CLIPBOARD.
    const std::string& getCopiedText() const { return m_sCopied; }

    /// Handles the selection and property events of the window; a completed
    /// paste's text comes back.
    std::optional<std::string> handleEvent(void* xEvent);

private:
    void answerRequest(void* xEvent);
    /// Reads and deletes the paste property; false when it is not text.
    std::optional<std::string> takeProperty(unsigned long& type);
    std::optional<std::string> receivedNotify(void* xEvent);
    std::optional<std::string> receivedPiece();

    void* m_pXDisplay;
    unsigned long m_uWindow;
    unsigned long m_uClipboard;
    unsigned long m_uUtf8String;
    unsigned long m_uTargets;
    unsigned long m_uIncr;
    /// The property of the window the owners write their answers into.
    unsigned long m_uPasteProperty;
    std::string m_sCopied;
    /// A paste that arrives in pieces, until its empty last piece.
    bool m_bIncremental = false;
    std::string m_sPieces;
};

} // namespace kite
