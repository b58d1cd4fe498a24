#pragma once
// A script error drawn over the game: a dark panel with the kind of
// callback that raised it, the message and its traceback (wrapped to the
// screen's width), drawn by the engine's own draw node and labels as the
// director's notification node, so it stays above every scene. The arrow
// keys, Page Up/Down, Home and End scroll the text; any other key closes
// the panel (and reaches the game no further). A game's own notification
// node comes back when the panel closes. Main thread only.

#include "kite/host/X11WindowContext.h"

#include <string>

namespace kite {

class KTLabelTTF;
class KTNode;

class ErrorPanel
{
public:
    using Key = X11WindowContext::EventSink::Key;

    ErrorPanel() = default;
    /// Lets go of its nodes (the director's notification node keeps its own
    /// reference).
    ~ErrorPanel();
    ErrorPanel(const ErrorPanel&) = delete;
    ErrorPanel& operator=(const ErrorPanel&) = delete;

    /// Shows the error, unless one is already shown or this same error was
    /// closed by a key (a scheduled function that fails on every frame
    /// would open it again at once). kind may be null.
    void show(const char* kind, const std::string& message);
    /// Takes the panel away (before a restart of the game); the next error
    /// shows again.
    void reset();
    bool isShown() const { return m_pPanel != nullptr; }
    /// A key press while the panel shows: scrolls or closes it (true: the
    /// key was the panel's).
    bool keyPressed(Key key);

private:
    void build(const std::string& title, const std::string& text);
    void close();
    void scrollTo(float offset);

    KTNode* m_pPanel = nullptr;
    KTLabelTTF* m_pText = nullptr;
    /// The game's notification node while the panel takes its place.
    KTNode* m_pGameNode = nullptr;
    /// The error shown, and the last one closed by a key.
    std::string m_sMessage;
    std::string m_closedMessage;
    /// Points the text is scrolled up by, and the most it can be.
    float m_fScroll = 0;
    float m_fMaxScroll = 0;
    float m_fLineHeight = 0;
    float m_fPageHeight = 0;
    float m_fTextTop = 0;
};

} // namespace kite
