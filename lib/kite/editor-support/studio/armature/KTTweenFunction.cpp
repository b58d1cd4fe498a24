/*
 * Turns linear progress into eased progress. tweenTo picks a helper by the range the type falls
 * in, and the helper evaluates the curve directly, without tables or state. From 1 to 30 the types
 * come in threes, ease in, ease out and ease in-out, so the in-out formulas work on a doubled time
 * and switch halves at t = 0.5.
 */
#include "kite/editor-support/studio/armature/KTTweenFunction.h"

#include "kite/core/actions/KTEaseBounce.h"

#include <cmath>

namespace kite::extension {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kBackOvershoot = 1.70158f;
/// 1.70158 × 1.525, the in-out overshoot.
constexpr float kBackInOutOvershoot = 2.5949094f;
constexpr float kElasticPeriod = 0.3f;
/// 0.3 × 1.5, the in-out period when none is given.
constexpr float kElasticInOutPeriod = 0.45f;

float pow5(float v)
{
    return v * v * v * v * v;
}

float sineInOut(float t)
{
    // A quarter of the way gives about 0.146, half gives 0.5.
    return -0.5f * (std::cos(kPi * t) - 1);
}

float customCurve(float t, const float* p, int count)
{
    if (p == nullptr || count < 8)
        return t;
    // A cubic Bézier in one dimension, with t itself as the curve parameter. It starts at p[1] and
    // ends at p[7]; with 0, 0, 1, 1 for the four entries, t = 0.5 gives 0.375 + 0.125 = 0.5.
    const float u = 1 - t;
    return p[1] * u * u * u + 3 * p[3] * t * u * u + 3 * p[5] * t * t * u + p[7] * t * t * t;
}

float elasticPeriod(const float* p, int count, float fallback)
{
    const float q = p != nullptr && count > 0 ? p[0] : kElasticPeriod;
    // elastic divides by the period, so 0 can't be passed on.
    return q == 0 ? fallback : q;
}

float elastic(float t, int type, float q)
{
    // The decaying wave only comes near its ends, so they are returned as they are.
    if (t == 0 || t == 1)
        return t;
    // Shifting by q / 4 puts the sine at -1 where v is 0, which makes type 22 arrive at 1 and the
    // two halves of type 24 meet at 0.5.
    const float wave = 2 * kPi / q;
    if (type == 22) {
        const float v = t - 1;
        return -std::exp2(10 * v) * std::sin((v - q / 4) * wave);
    }
    if (type == 23)
        return std::exp2(-10 * t) * std::sin((t - q / 4) * wave) + 1;
    const float v = 2 * t - 1;
    if (v < 0)
        return -0.5f * std::exp2(10 * v) * std::sin((v - q / 4) * wave);
    return 0.5f * std::exp2(-10 * v) * std::sin((v - q / 4) * wave) + 1;
}

/// Sine, quad, cubic, quart and quint (types 1 to 15).
float polynomial(float t, int type)
{
    const float s = t * 2;
    switch (type) {
    case 1: return 1 - std::cos(t * kHalfPi);
    case 2: return std::sin(t * kHalfPi);
    case 4: return t * t;
    case 5: return -t * (t - 2);
    case 6: {
        if (s < 1)
            return 0.5f * s * s;
        // The second half mirrors the first: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        const float v = s - 1;
        return -0.5f * (v * (v - 2) - 1);
    }
    case 7: return t * t * t;
    case 8: return (t - 1) * (t - 1) * (t - 1) + 1;
    case 9: return s < 1 ? 0.5f * s * s * s : 0.5f * ((s - 2) * (s - 2) * (s - 2) + 2);
    case 10: return t * t * t * t;
    case 11: return -((t - 1) * (t - 1) * (t - 1) * (t - 1) - 1);
    case 12: return s < 1 ? 0.5f * s * s * s * s : -0.5f * ((s - 2) * (s - 2) * (s - 2) * (s - 2) - 2);
    case 13: return pow5(t);
    case 14: return pow5(t - 1) + 1;
    case 15: return s < 1 ? 0.5f * pow5(s) : 0.5f * (pow5(s - 2) + 2);
    // Of the types sent here, only 3 has no case of its own.
    default: return sineInOut(t);
    }
}

/// Expo and circ (types 16 to 21). The expo curves end exactly at 0 and 1.
float exponentialOrCircle(float t, int type)
{
    const float s = t * 2;
    switch (type) {
    // Without the end checks the formula would give about -0.00002 at 0 and 0.999 at 1.
    case 16: return t == 0 || t == 1 ? t : std::exp2(10 * (t - 1)) - 0.001f;
    // Only the end at 1 needs a check, since the formula is exactly 0 at 0.
    case 17: return t == 1 ? 1 : 1 - std::exp2(-10 * t);
    case 18:
        if (t == 0 || t == 1)
            return t;
        return s < 1 ? 0.5f * std::exp2(10 * (s - 1)) : 0.5f * (2 - std::exp2(-10 * (s - 1)));
    // The circle curves need t within 0 to 1; beyond that the root can be of a negative number,
    // which gives NaN.
    case 19: return -(std::sqrt(1 - t * t) - 1);
    case 20: return std::sqrt(1 - (t - 1) * (t - 1));
    default:
        if (s < 1)
            return -0.5f * (std::sqrt(1 - s * s) - 1);
        return 0.5f * (std::sqrt(1 - (s - 2) * (s - 2)) + 1);
    }
}

/// Back and bounce (types 25 to 30).
float backOrBounce(float t, int type)
{
    const float s = t * 2;
    switch (type) {
    // Dips below 0 before it rises: t = 0.5 gives about -0.088.
    case 25: return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
    case 26: {
        const float v = t - 1;
        return v * v * ((kBackOvershoot + 1) * v + kBackOvershoot) + 1;
    }
    case 27: {
        if (s < 1)
            return s * s * ((kBackInOutOvershoot + 1) * s - kBackInOutOvershoot) / 2;
        const float v = s - 2;
        return v * v * ((kBackInOutOvershoot + 1) * v + kBackInOutOvershoot) / 2 + 1;
    }
    // Ease in is the ease-out bounce run backwards and turned upside down.
    case 28: return 1 - KTTweenFunction::bounceTime(1 - t);
    case 29: return KTTweenFunction::bounceTime(t);
    default:
        if (t < 0.5f)
            return (1 - KTTweenFunction::bounceTime(1 - s)) * 0.5f;
        return KTTweenFunction::bounceTime(s - 1) * 0.5f + 0.5f;
    }
}

} // namespace

float KTTweenFunction::tweenTo(float t, int type, const float* params, int paramCount)
{
    if (type == kTweenEasingCustom)
        return customCurve(t, params, paramCount);
    if (type == kTweenEasingLinear)
        return t;
    if (type >= 1 && type <= 15)
        return polynomial(t, type);
    if (type >= 16 && type <= 21)
        return exponentialOrCircle(t, type);
    if (type == 22 || type == 23)
        return elastic(t, type, elasticPeriod(params, paramCount, kElasticPeriod));
    if (type == 24)
        return elastic(t, type, elasticPeriod(params, paramCount, kElasticInOutPeriod));
    if (type >= 25 && type <= 30)
        return backOrBounce(t, type);
    // Reached by type 24's successors above 30 and by negative types other than -1.
    return sineInOut(t);
}

float KTTweenFunction::bounceTime(float t)
{
    return KTEaseBounce::bounceTime(t);
}

} // namespace kite::extension
