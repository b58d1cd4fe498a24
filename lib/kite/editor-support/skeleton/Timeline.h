#pragma once
// Key frames in time order covering `duration` seconds. Owns its frames.

#include <vector>

namespace skeleton {

class Frame;

class Timeline
{
public:
    Timeline() = default;
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;
    /// dispose().
    virtual ~Timeline();
    /// Disposes and deletes every frame and empties the list.
    virtual void dispose();

    /// Owned, in time order.
    std::vector<Frame*> frames;
    /// Seconds.
    float duration = 0;
    /// Time scale of the timeline.
    float scale = 1;
};

} // namespace skeleton
