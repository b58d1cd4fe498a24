#pragma once
// Feeds a recorded input file's events to the running game through the same
// entry points as the platform: touches, keys and keypad keys to the GL
// view as the window hands them over, accelerometer samples to the platform
// accelerometer as its source delivers them. Main thread only.

#include "app/InputScript.h"

#include <vector>

namespace kite {

class InputReplay
{
public:
    explicit InputReplay(std::vector<InputEvent> events);

    /// Delivers, in order, every event not yet delivered whose frame is at
    /// most `frame` (frames as the run counts them).
    void deliverUpTo(long long frame);

private:
    void deliver(const InputEvent& event) const;
    void touch(const InputEvent& event) const;
    void accelerate(const InputEvent& event) const;

    std::vector<InputEvent> m_events;
    size_t m_uNext = 0;
};

} // namespace kite
