#pragma once
// A bone, display or key-frame transform: translation in the skeleton's
// units (points, y downwards), skews in radians, scales as factors.

#include <string>

namespace skeleton {

class DBTransform
{
public:
    float x = 0;
    float y = 0;
    /// Rotation of the y axis, radians.
    float skewX = 0;
    /// Rotation of the x axis, radians.
    float skewY = 0;
    float scaleX = 1;
    float scaleY = 1;

    float getRotation() const { return skewX; }
    /// Rotates both axes alike.
    void setRotation(float rotation) { skewX = skewY = rotation; }
    std::string toString() const { return std::string(); }
};

} // namespace skeleton
