#pragma once
// Colour conversions and geometry that the extension controls share. RGB
// channels, saturation and value run 0..1; hue is in degrees.

#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/ktTypes.h"

#include <string>

namespace kite {
class KTNode;
class KTSprite;
} // namespace kite

namespace kite::extension {

struct RGBA
{
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;
};

struct HSV
{
    double h = 0;
    double s = 0;
    double v = 0;
};

class KTControlUtils
{
public:
    /// Alpha is ignored. Black gives h -1; a grey gives h NaN with s 0.
    static HSV HSVfromRGB(RGBA value);
    /// s 0 gives grey v for a NaN hue and black for a real one; h 360 is 0.
    static RGBA RGBfromHSV(HSV value);
    /// Each channel x 255, truncated (limited to 0..255; NaN gives 0).
    static ktColor3B colorBytes(const RGBA& value);
    /// The smallest rectangle holding both.
    static KTRect KTRectUnion(const KTRect& rect1, const KTRect& rect2);
    /// A sprite of the cached sprite frame, placed and added to the target
    /// (whose child list holds the only reference); null when the cache has
    /// no such frame.
    static KTSprite* addFrameSpriteToTarget(const char* spriteName, KTNode* target, KTPoint pos,
                                            KTPoint anchor);
};

} // namespace kite::extension
