#pragma once
// The hand-written part of the action and animation bindings: copies typed
// for scripts, and point-array reads whose shape the engine has no function for.

#include "kite/core/objects/KTGeometry.h"

struct lua_State;

namespace kite {
class KTActionInterval;
class KTAnimation;
class KTFiniteTimeAction;
class KTPointArray;
class KTTintBy;
}

namespace kite::glue {

/// copy() of the action: a new object owned by the caller (the script).
KTFiniteTimeAction* copyAction(KTFiniteTimeAction* self);
KTActionInterval* copyInterval(KTActionInterval* self);
KTAnimation* copyAnimation(KTAnimation* self);

/// A tint by deltas that keep the low 16 bits of each number as a signed
/// value (65541 is 5, -65535 is 1), where other integers would saturate.
KTTintBy* createTintBy(float duration, int deltaRed, int deltaGreen, int deltaBlue);

/// The point at index (past the end: the last one); an empty array raises
/// the bindings' index error.
KTPoint pointArrayGet(KTPointArray* self, lua_State* L, unsigned int index);
/// Pushes a copy of the first point, or nil for an empty array; returns its
/// stack index. (A block of every point would be memory nobody frees.)
int pointArrayFetchPoints(KTPointArray* self, lua_State* L);

} // namespace kite::glue
