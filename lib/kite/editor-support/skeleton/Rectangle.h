#pragma once
// One region of a texture, in texture pixels.

#include <cstdint>

namespace skeleton {

struct Rectangle
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

} // namespace skeleton
