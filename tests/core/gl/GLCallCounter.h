#pragma once
// Counts the GL calls that the GL state cache and the programs make. The test
// binary defines the counted GL functions itself; each counts, then forwards
// to the driver's function. Nothing in the engine is changed for this.

#include <string>

namespace kite::test {

/// Calls of the named GL function since the last resetGLCallCounts.
int glCallCount(const std::string& function);
/// Calls of every counted GL function since the last resetGLCallCounts.
int glTotalCallCount();
void resetGLCallCounts();

} // namespace kite::test
