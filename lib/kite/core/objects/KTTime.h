#pragma once
// Time of day for frame timing (the director) and for scripts.

#include <cstdint>

namespace kite {

/// A time of day: whole seconds since the epoch and microseconds within the second.
struct kt_timeval {
    int64_t tv_sec = 0;
    int32_t tv_usec = 0;
};

class KTTime {
public:
    /// Fills tp (when not null) with the current time of day; tzp is ignored. Returns 0.
    static int gettimeofdayKite(kt_timeval* tp, void* tzp);
    /// Milliseconds from start to end; 0 when either is null.
    static double timersubKite(kt_timeval* start, kt_timeval* end);
};

} // namespace kite
