/*
 * Converts colours between RGB and HSV, packs them into bytes, and gives the controls a rectangle
 * union and a sprite-frame helper. The functions keep no state between calls. The two conversions
 * split the hue circle into six sectors of 60 degrees and undo each other for colours that have
 * saturation.
 */
#include "kite/gui/KTControlUtils.h"

#include "kite/core/nodes/KTNode.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"

#include <algorithm>
#include <cmath>

namespace kite::extension {

// The largest channel picks the base sector (red 0, green 2, blue 4), and the other two shift it
// by up to one sector. For 0, 0.5, 1 the hue is (4 - 0.5) x 60 = 210.
HSV KTControlUtils::HSVfromRGB(RGBA value)
{
    HSV out;
    const double max = std::max({value.r, value.g, value.b});
    const double min = std::min({value.r, value.g, value.b});
    const double delta = max - min;
    out.v = max;
    if (!(max > 0.0)) {
        out.s = 0.0;
        out.h = -1.0;
        return out;
    }
    out.s = delta / max;
    if (value.r >= max)
        out.h = (value.g - value.b) / delta;
    else if (value.g >= max)
        out.h = 2.0 + (value.b - value.r) / delta;
    else
        out.h = 4.0 + (value.r - value.g) / delta;
    out.h *= 60.0;
    // Reached when red is largest and blue exceeds green: 1, 0, 0.5 gives -30, stored as 330. A
    // NaN hue fails the test and stays NaN.
    if (out.h < 0.0)
        out.h += 360.0;
    return out;
}

RGBA KTControlUtils::RGBfromHSV(HSV value)
{
    RGBA out;
    out.a = 1;
    if (!(value.s > 0.0)) {
        const double grey = std::isnan(value.h) ? value.v : 0.0;
        out.r = out.g = out.b = grey;
        return out;
    }
    double hh = value.h >= 360.0 ? 0.0 : value.h;
    hh /= 60.0;
    // A NaN or huge hue truncates to an out-of-range sector, which the
    // default branch takes; the cast itself must not overflow.
    const long i = std::isfinite(hh) && std::fabs(hh) < 1e9 ? static_cast<long>(hh) : -1;
    const double f = hh - static_cast<double>(i);
    const double p = value.v * (1.0 - value.s);
    const double q = value.v * (1.0 - value.s * f);
    const double t = value.v * (1.0 - value.s * (1.0 - f));
    // Hue 210 with s and v 1 gives sector 3 and f 0.5, so p is 0, q is 0.5 and the result is 0,
    // 0.5, 1.
    switch (i) {
    case 0: out.r = value.v; out.g = t; out.b = p; break;
    case 1: out.r = q; out.g = value.v; out.b = p; break;
    case 2: out.r = p; out.g = value.v; out.b = t; break;
    case 3: out.r = p; out.g = q; out.b = value.v; break;
    case 4: out.r = t; out.g = p; out.b = value.v; break;
    default: out.r = value.v; out.g = p; out.b = q; break;
    }
    return out;
}

ktColor3B KTControlUtils::colorBytes(const RGBA& value)
{
    // The limits come before the cast because converting an out-of-range double to a byte is
    // undefined. 0.5 gives 127.5, stored as 127.
    auto byte = [](double channel) {
        const double scaled = channel * 255.0;
        return static_cast<GLubyte>(scaled >= 0.0 ? std::min(scaled, 255.0) : 0.0);
    };
    return ktColor3B{byte(value.r), byte(value.g), byte(value.b)};
}

KTRect KTControlUtils::KTRectUnion(const KTRect& rect1, const KTRect& rect2)
{
    const float x1 = std::min(rect1.getMinX(), rect2.getMinX());
    const float y1 = std::min(rect1.getMinY(), rect2.getMinY());
    const float x2 = std::max(rect1.getMaxX(), rect2.getMaxX());
    const float y2 = std::max(rect1.getMaxY(), rect2.getMaxY());
    return KTRect(x1, y1, x2 - x1, y2 - y1);
}

KTSprite* KTControlUtils::addFrameSpriteToTarget(const char* spriteName, KTNode* target, KTPoint pos,
                                                  KTPoint anchor)
{
    if (spriteName == nullptr || target == nullptr)
        return nullptr;
    KTSpriteFrame* frame = KTSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteName);
    KTSprite* sprite = frame != nullptr ? KTSprite::createWithSpriteFrame(frame) : nullptr;
    if (sprite == nullptr)
        return nullptr;
    sprite->setPosition(pos);
    sprite->setAnchorPoint(anchor);
    target->addChild(sprite);
    return sprite;
}

} // namespace kite::extension
