#pragma once
// A key frame of an animation: when it starts, how long it lasts (seconds),
// and what it announces when reached (an event label, a sound, an action for
// a child armature).

#include <string>

namespace skeleton {

class Frame
{
public:
    virtual ~Frame() = default;
    /// Frees what the frame owns; nothing for a plain frame.
    virtual void dispose() {}

    /// Start time, seconds.
    float position = 0;
    /// Seconds.
    float duration = 0;
    /// The animation a child armature switches to.
    std::string action;
    std::string event;
    std::string sound;
};

} // namespace skeleton
