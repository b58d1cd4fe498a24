#pragma once
// A pivot: a registration point in texture pixels, y downwards.

namespace skeleton {

struct Point
{
    float x = 0;
    float y = 0;
};

} // namespace skeleton
