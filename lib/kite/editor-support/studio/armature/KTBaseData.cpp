/*
 * Does the arithmetic on poses: copying one, turning two into the signed change between them, and
 * moving colours between bytes and wider channels.
 */
#include "kite/editor-support/studio/armature/KTBaseData.h"

#include <cmath>

namespace kite::extension {
namespace {

constexpr double kPi = M_PI;
/// 2π as the float the skews are corrected by.
constexpr float kTwoPi = static_cast<float>(M_PI * 2);

// A change of 3.5 becomes about -2.78, the same direction reached the shorter way.
float shortWayRound(float skew)
{
    if (skew > kPi)
        skew -= kTwoPi;
    if (skew < -kPi)
        skew += kTwoPi;
    return skew;
}

} // namespace

void KTBaseData::copy(const KTBaseData* node)
{
    x = node->x;
    y = node->y;
    zOrder = node->zOrder;
    skewX = node->skewX;
    skewY = node->skewY;
    scaleX = node->scaleX;
    scaleY = node->scaleY;
    tweenRotate = node->tweenRotate;
    hasColor = node->hasColor;
    a = node->a;
    r = node->r;
    g = node->g;
    b = node->b;
}

void KTBaseData::subtract(KTBaseData* from, KTBaseData* to, bool limit)
{
    x = to->x - from->x;
    y = to->y - from->y;
    skewX = to->skewX - from->skewX;
    skewY = to->skewY - from->skewY;
    scaleX = to->scaleX - from->scaleX;
    scaleY = to->scaleY - from->scaleY;

    // Channels keep their sign: fading alpha from 255 to 0 stores -255. Without colour on any side
    // they are zero, so adding the change alters nothing.
    if (hasColor || from->hasColor || to->hasColor) {
        a = to->a - from->a;
        r = to->r - from->r;
        g = to->g - from->g;
        b = to->b - from->b;
        hasColor = true;
    } else {
        a = r = g = b = 0;
        hasColor = false;
    }

    if (limit) {
        skewX = shortWayRound(skewX);
        skewY = shortWayRound(skewY);
    }

    // Comes after the limiting, which could otherwise take a turn off again. A tweenRotate of 1
    // adds 2π to skewX and takes 2π from skewY.
    if (to->tweenRotate != 0) {
        const double turns = static_cast<double>(to->tweenRotate) * kPi * 2;
        skewX = static_cast<float>(skewX + turns);
        skewY = static_cast<float>(skewY - turns);
    }
}

void KTBaseData::setColor(const ktColor4B& color)
{
    r = color.r;
    g = color.g;
    b = color.b;
    a = color.a;
}

ktColor4B KTBaseData::getColor()
{
    // The mask wraps and does not clamp: -1 reads as 255 and 256 as 0.
    return {static_cast<unsigned char>(r & 0xff), static_cast<unsigned char>(g & 0xff),
            static_cast<unsigned char>(b & 0xff), static_cast<unsigned char>(a & 0xff)};
}

} // namespace kite::extension
