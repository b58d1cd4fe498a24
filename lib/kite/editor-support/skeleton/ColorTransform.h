#pragma once
// A key frame's colour change: multipliers as fractions (1 = unchanged),
// offsets as written in the file (0-255 units). All 0 until the reader fills
// them.

namespace skeleton {

struct ColorTransform
{
    float alphaMultiplier = 0;
    float alphaOffset = 0;
    float blueMultiplier = 0;
    float blueOffset = 0;
    float greenMultiplier = 0;
    float greenOffset = 0;
    float redMultiplier = 0;
    float redOffset = 0;
};

} // namespace skeleton
