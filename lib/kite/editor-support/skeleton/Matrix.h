#pragma once
// A 2D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.

namespace skeleton {

class Matrix
{
public:
    float a = 1;
    float b = 0;
    float c = 0;
    float d = 1;
    float tx = 0;
    float ty = 0;

    /// Inverts in place. A singular matrix yields infinities; callers that
    /// read outside data check the determinant first (TransformMath).
    void invert();
};

} // namespace skeleton
