#pragma once
// One vertex of a collision contour, in the texture frame's space.

#include "kite/core/objects/KTObject.h"

namespace kite::extension {

class KTContourVertex2 : public KTObject
{
public:
    KTContourVertex2(float xx, float yy) : x(xx), y(yy) {}

    float x;
    float y;
};

} // namespace kite::extension
