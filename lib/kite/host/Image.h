#pragma once
// Stands in for UIImage where the platform's screens hand pictures over
// (pickers, the cropper): width x height pixels of 4 bytes (R, G, B, A,
// straight alpha), rows top to bottom.

#include <vector>

namespace kite {

struct Image
{
    unsigned width = 0;
    unsigned height = 0;
    std::vector<unsigned char> rgba;

    bool empty() const { return width == 0 || height == 0; }
};

} // namespace kite
