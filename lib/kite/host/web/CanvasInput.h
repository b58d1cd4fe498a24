#pragma once
// A canvas's input as the platform view receives it: the left mouse button
// as one finger, each touch-screen finger as a finger of its own, and the
// page's keys as typed text, Backspace and the keys the sink knows (Escape,
// arrows, Page Up/Down, Home, End, the context-menu key). Events arrive from
// the browser between main-loop turns (html5 callbacks); they are queued and
// handed to the sink in order at the next poll, as the window's are.
// Locations are drawing-buffer pixels, origin top left, whatever size the
// page shows the canvas at. Text being composed by an input method is not
// seen: its committed text arrives as typed keys only when the browser
// reports them as key presses. Main thread only.

#include "kite/host/X11WindowContext.h"

#include <functional>
#include <string>
#include <vector>

namespace kite {

class CanvasInput
{
public:
    using Sink = X11WindowContext::EventSink;

    /// Listens to the canvas found by `selector` and to the page's keys.
    explicit CanvasInput(std::string selector);
    /// Stops listening.
    ~CanvasInput();
    CanvasInput(const CanvasInput&) = delete;
    CanvasInput& operator=(const CanvasInput&) = delete;

    /// Hands the queued events to sink, oldest first.
    void deliver(Sink& sink);

    /// The sink's key for a DOM key name ("Escape", "ArrowUp"...); kOther
    /// for any other.
    static Sink::Key keyOf(const std::string& domKey);
    /// The text a DOM key name types: itself when it is one character (a
    /// single UTF-8 sequence), "\r" for Enter; empty otherwise.
    static std::string textOf(const std::string& domKey);

    // The browser's callbacks (html5.h), public for its C linkage.
    void mouseEvent(int type, long x, long y, int button);
    void touchEvent(int type, const void* touchEvent);
    /// True when the page should not act on the key itself.
    bool keyDown(const std::string& domKey, bool command);

private:
    /// CSS pixels of the canvas to drawing-buffer pixels.
    void toPixels(float& x, float& y) const;

    std::string m_sSelector;
    std::vector<std::function<void(Sink&)>> m_queue;
    bool m_bPointerDown = false;
};

} // namespace kite
