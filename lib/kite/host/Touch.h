#pragma once
// Stands in for UITouch: one finger of a touch event, as the platform hands
// it to a view. The id stays the same from the finger's began to its ended;
// the location is in the view's points, origin top left.

#include <cstdint>

namespace kite {

struct Touch
{
    /// The platform uses the touch object's address; any stable value will do.
    intptr_t id = 0;
    float x = 0;
    float y = 0;
};

} // namespace kite
