#pragma once
// The easing curves of armature tweens, by the easing type numbers that
// armature files give key frames and movements. Single precision; stateless.

namespace kite::extension {

/// Easing type numbers with a meaning of their own.
enum KTTweenType {
    kTweenEasingCustom = -1,
    kTweenEasingLinear = 0,
    kTweenEasingSineEaseInOut = 3,
    kTweenEasingNone = 10000, // no tween: never passed to tweenTo
};

class KTTweenFunction
{
public:
    /// The eased value of t (normally 0 to 1; back and elastic curves leave
    /// that range). params holds paramCount entries of the key frame's easing
    /// parameters: the custom curve (-1) uses entries 1, 3, 5 and 7 when
    /// there are at least 8, else it is linear; the elastic curves take their
    /// period from entry 0 when there is one. Unknown types ease as sine
    /// in-out. Every curve but back and elastic in between maps 0 to 0 and 1
    /// to 1 exactly.
    static float tweenTo(float t, int type, const float* params = nullptr, int paramCount = 0);
    /// The bounce shared by the three bounce curves.
    static float bounceTime(float t);
};

} // namespace kite::extension
