/*
 * Walks once through a list of events and hands each to the engine when its frame is reached.
 * deliverUpTo moves the cursor m_uNext, deliver picks the entry point by the event's kind, and
 * touch and accelerate first convert the values. The list must be sorted by frame, as InputScript
 * leaves it.
 */
#include "app/InputReplay.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTKeypadDelegate.h"
#include "kite/core/platform/ios/AccelerometerSimulation.h"
#include "kite/core/platform/ios/EAGLView.h"

namespace kite {

InputReplay::InputReplay(std::vector<InputEvent> events) : m_events(std::move(events)) {}

void InputReplay::deliverUpTo(long long frame)
{
    // With events at frames 3, 3 and 5, a call with 4 delivers the first two and a call with 5 the
    // third; skipped frames are caught up in the next call. The cursor moves on before deliver
    // runs, so an event is not repeated.
    while (m_uNext < m_events.size() && m_events[m_uNext].frame <= frame)
        deliver(m_events[m_uNext++]);
}

void InputReplay::deliver(const InputEvent& event) const
{
    // The view is looked up anew for each event. Without one, touches, keys and texts are dropped,
    // yet count as delivered.
    EAGLView* pView = EAGLView::sharedEGLView();
    switch (event.kind) {
    case InputEvent::kTouchBegan:
    case InputEvent::kTouchMoved:
    case InputEvent::kTouchEnded:
    case InputEvent::kTouchCancelled:
        return touch(event);
    case InputEvent::kKey:
        if (pView == nullptr)
            return;
        // The window's Return arrives as text.
        if (event.text == "BackSpace")
            return pView->backspacePressed();
        // The parser lets only Return and BackSpace through, so this is Return.
        return pView->typeText("\n");
    case InputEvent::kText:
        if (pView != nullptr)
            pView->typeText(event.text);
        return;
    case InputEvent::kKeypadBack:
    case InputEvent::kKeypadMenu:
        if (pView != nullptr)
            pView->keypadPressed(event.kind == InputEvent::kKeypadMenu ? kTypeMenuClicked : kTypeBackClicked);
        return;
    case InputEvent::kAccelerometer:
        return accelerate(event);
    }
}

void InputReplay::touch(const InputEvent& event) const
{
    EAGLView* pView = EAGLView::sharedEGLView();
    if (pView == nullptr)
        return;
    // Window pixels to the view's points, as for the window's pointer.
    const float scale = pView->getContentScaleFactor();
    // At a scale of 2, the pixel 200 becomes the point 100.
    std::vector<Touch> touches;
    for (const InputEvent::Finger& finger : event.fingers)
        touches.push_back(Touch{finger.id, finger.x / scale, finger.y / scale});
    switch (event.kind) {
    case InputEvent::kTouchBegan:
        return pView->touchesBegan(touches);
    case InputEvent::kTouchMoved:
        return pView->touchesMoved(touches);
    case InputEvent::kTouchEnded:
        return pView->touchesEnded(touches);
    // deliver sends only the four touch kinds here, which leaves kTouchCancelled.
    default:
        return pView->touchesCancelled(touches);
    }
}

void InputReplay::accelerate(const InputEvent& event) const
{
    // The timestamp is derived from the event's frame and not from a real clock, so it repeats
    // from run to run: frame 120 at an interval of 1/60 second gives 2 seconds.
    Acceleration sample;
    // The frame's time on the run's clock.
    sample.timestamp = static_cast<double>(event.frame) * KTDirector::sharedDirector()->getAnimationInterval();
    sample.x = event.x;
    sample.y = event.y;
    sample.z = event.z;
    AccelerometerSimulation::getAccelerometer()->deliver(sample);
}

} // namespace kite
