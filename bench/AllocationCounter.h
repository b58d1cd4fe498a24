#pragma once
// A benchmark program built with AllocationCounter.cpp replaces operator new
// with one that counts every heap allocation of the process; benchmarks read
// the count around the code they measure (outside the timed work, or around
// a path that must not allocate at all).

namespace kite::bench {

/// Allocations made through operator new since the program started.
long allocationCount();

} // namespace kite::bench
