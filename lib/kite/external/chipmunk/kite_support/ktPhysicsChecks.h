#pragma once
// Debian's Chipmunk is built with its assertions on: a value it refuses
// stops the process. Every value the physics classes hand the library passes
// these checks first; a refused call logs one line and changes nothing.

#include <cmath>

namespace kite {

/// True when every number is finite (neither NaN nor infinite).
template <typename... T>
bool ktPhysicsFinite(T... values)
{
    return (std::isfinite(static_cast<double>(values)) && ...);
}

/// ok itself; when false, logs "Physics: <operation> refused: <reason>".
bool ktPhysicsAccept(bool ok, const char* operation, const char* reason);

/// ktPhysicsAccept for numbers that must all be finite.
template <typename... T>
bool ktPhysicsAcceptFinite(const char* operation, T... values)
{
    return ktPhysicsAccept(ktPhysicsFinite(values...), operation, "a number is NaN or infinite");
}

} // namespace kite
