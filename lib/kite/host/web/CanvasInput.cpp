/*
 * Collects the browser's mouse, touch and key events and replays them to a sink later. The browser
 * calls the free functions below, which forward to mouseEvent(), touchEvent() and keyDown(); these
 * translate the event and push a closure onto m_queue, and deliver() runs the closures in order of
 * arrival. The closures hold copies, since the browser's event data is valid only during the
 * callback. The constructor registers the object's address and the destructor withdraws it, so the
 * object must stay in one place in between.
 */
#include "kite/host/web/CanvasInput.h"

#include <emscripten/html5.h>

#include <utility>

namespace kite {

namespace {

// Finger ids start above the mouse's, so a mouse and a finger never share one.
constexpr intptr_t kFirstFingerId = 100;

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* userData)
{
    static_cast<CanvasInput*>(userData)->mouseEvent(type, event->targetX, event->targetY, event->button);
    return EM_TRUE;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* userData)
{
    static_cast<CanvasInput*>(userData)->touchEvent(type, event);
    // Taken: the browser would otherwise scroll the page or make mouse
    // events of the same fingers.
    return EM_TRUE;
}

EM_BOOL onKeyDown(int /*type*/, const EmscriptenKeyboardEvent* event, void* userData)
{
    const bool command = event->ctrlKey || event->metaKey || event->altKey;
    // The return value tells the browser whether to drop its own action for the key, such as
    // scrolling on an arrow.
    return static_cast<CanvasInput*>(userData)->keyDown(event->key, command) ? EM_TRUE : EM_FALSE;
}

// The length of the UTF-8 sequence a lead byte starts; 0 for a byte that
// cannot lead one.
size_t sequenceLength(unsigned char lead)
{
    // For example 0xC3, the lead byte of é, gives 2 because its top three bits are 110, while a
    // continuation byte such as 0xA9 passes none of the tests and gives 0.
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

// Registers the input's handlers on the canvas (keys on the window), or
// removes them all when input is null.
void listen(const char* canvas, CanvasInput* input)
{
    // A null callback unregisters what was set for the same target and event, so adding and
    // removing share one list of calls.
    const auto mouse = input != nullptr ? onMouse : nullptr;
    const auto touch = input != nullptr ? onTouch : nullptr;
    emscripten_set_mousedown_callback(canvas, input, EM_TRUE, mouse);
    emscripten_set_mousemove_callback(canvas, input, EM_TRUE, mouse);
    emscripten_set_mouseup_callback(canvas, input, EM_TRUE, mouse);
    emscripten_set_mouseleave_callback(canvas, input, EM_TRUE, mouse);
    emscripten_set_touchstart_callback(canvas, input, EM_TRUE, touch);
    emscripten_set_touchmove_callback(canvas, input, EM_TRUE, touch);
    emscripten_set_touchend_callback(canvas, input, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(canvas, input, EM_TRUE, touch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, input, EM_TRUE,
                                    input != nullptr ? onKeyDown : nullptr);
}

} // namespace

CanvasInput::CanvasInput(std::string selector)
    : m_sSelector(std::move(selector))
{
    listen(m_sSelector.c_str(), this);
}

CanvasInput::~CanvasInput()
{
    listen(m_sSelector.c_str(), nullptr);
}

void CanvasInput::deliver(Sink& sink)
{
    // An event's work may queue more (it never does today); those wait.
    std::vector<std::function<void(Sink&)>> events;
    // The swap empties m_queue before the first closure runs; pushing onto the vector being walked
    // could invalidate the loop's iterators.
    events.swap(m_queue);
    for (auto& event : events)
        event(sink);
}

void CanvasInput::toPixels(float& x, float& y) const
{
    double cssWidth = 0;
    double cssHeight = 0;
    int width = 0;
    int height = 0;
    // On a canvas of 960x640 pixels shown at 480x320, the point (100, 50) becomes (200, 100). When
    // a size cannot be read or the canvas shows with no extent, the coordinates stay as they came,
    // which also avoids a division by zero.
    if (emscripten_get_element_css_size(m_sSelector.c_str(), &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS
        || emscripten_get_canvas_element_size(m_sSelector.c_str(), &width, &height) != EMSCRIPTEN_RESULT_SUCCESS
        || cssWidth <= 0 || cssHeight <= 0)
        return;
    x = static_cast<float>(x * width / cssWidth);
    y = static_cast<float>(y * height / cssHeight);
}

void CanvasInput::mouseEvent(int type, long x, long y, int button)
{
    float px = static_cast<float>(x);
    float py = static_cast<float>(y);
    toPixels(px, py);
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        // Button 0 is the left one. A second press before the release is dropped, so the sink gets
        // presses and releases in pairs.
        if (button != 0 || m_bPointerDown)
            return;
        m_bPointerDown = true;
        m_queue.push_back([px, py](Sink& sink) { sink.pointerPressed(px, py); });
        return;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
        if (m_bPointerDown)
            m_queue.push_back([px, py](Sink& sink) { sink.pointerMoved(px, py); });
        return;
    case EMSCRIPTEN_EVENT_MOUSEUP:
    case EMSCRIPTEN_EVENT_MOUSELEAVE:
        // A button let go outside the canvas is never seen: leaving ends the touch.
        if (!m_bPointerDown || (type == EMSCRIPTEN_EVENT_MOUSEUP && button != 0))
            return;
        m_bPointerDown = false;
        m_queue.push_back([px, py](Sink& sink) { sink.pointerReleased(px, py); });
        return;
    default:
        return;
    }
}

void CanvasInput::touchEvent(int type, const void* touchEvent)
{
    const auto* event = static_cast<const EmscriptenTouchEvent*>(touchEvent);
    std::vector<Touch> fingers;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& point = event->touches[i];
        // The list also holds fingers that merely rest on the screen; the sink is told about those
        // this event concerns.
        if (!point.isChanged)
            continue;
        float x = static_cast<float>(point.targetX);
        float y = static_cast<float>(point.targetY);
        toPixels(x, y);
        fingers.push_back(Touch{kFirstFingerId + point.identifier, x, y});
    }
    if (fingers.empty())
        return;
    // The starting value covers touchcancel, the one registered touch type not tested below.
    Sink::FingerPhase phase = Sink::FingerPhase::kCancelled;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
        phase = Sink::FingerPhase::kBegan;
    else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
        phase = Sink::FingerPhase::kMoved;
    else if (type == EMSCRIPTEN_EVENT_TOUCHEND)
        phase = Sink::FingerPhase::kEnded;
    m_queue.push_back([phase, fingers](Sink& sink) { sink.fingersChanged(phase, fingers); });
}

bool CanvasInput::keyDown(const std::string& domKey, bool command)
{
    // Browser shortcuts (copy, reload...) stay the browser's.
    if (command)
        return false;
    const Sink::Key key = keyOf(domKey);
    const std::string text = textOf(domKey);
    const bool backspace = domKey == "Backspace";
    // The browser needs its answer now, while the sink sees the key at the next deliver(). A key
    // therefore counts as taken when it maps to something the sink could use, whether or not the
    // sink then acts on it; F5, for example, maps to nothing and stays with the browser.
    if (key == Sink::Key::kOther && text.empty() && !backspace)
        return false;
    m_queue.push_back([key, text, backspace](Sink& sink) {
        if (sink.keyPressed(key))
            return;
        if (backspace)
            sink.backspacePressed();
        else if (!text.empty())
            sink.textTyped(text);
    });
    return true;
}

CanvasInput::Sink::Key CanvasInput::keyOf(const std::string& domKey)
{
    static const std::pair<const char*, Sink::Key> kKeys[] = {
        {"Escape", Sink::Key::kEscape},     {"ContextMenu", Sink::Key::kMenu}, {"ArrowUp", Sink::Key::kUp},
        {"ArrowDown", Sink::Key::kDown},    {"PageUp", Sink::Key::kPageUp},    {"PageDown", Sink::Key::kPageDown},
        {"Home", Sink::Key::kHome},         {"End", Sink::Key::kEnd},
    };
    for (const auto& [name, key] : kKeys) {
        if (domKey == name)
            return key;
    }
    return Sink::Key::kOther;
}

// A key that types has its character as its name. The name é is two bytes long and its lead byte
// promises two, so it is text; F1 is also two bytes long but its F promises one, so it is not.
// Enter would fail the same test, hence its own case first.
std::string CanvasInput::textOf(const std::string& domKey)
{
    if (domKey == "Enter")
        return "\r";
    // Named keys ("Shift", "F1"...) are longer than their first character's sequence.
    if (domKey.empty() || sequenceLength(static_cast<unsigned char>(domKey[0])) != domKey.size())
        return "";
    return domKey;
}

} // namespace kite
