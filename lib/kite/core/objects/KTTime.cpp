/*
 * Reads the time of day into a seconds-and-microseconds pair and turns two such readings into a
 * difference in milliseconds.
 */
#include "kite/core/objects/KTTime.h"

#include <sys/time.h>

namespace kite {

namespace {

double milliseconds(const kt_timeval& t)
{
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
}

} // namespace

int KTTime::gettimeofdayKite(kt_timeval* tp, void* /*tzp*/)
{
    if (tp != nullptr) {
        timeval now{};
        gettimeofday(&now, nullptr);
        tp->tv_sec = now.tv_sec;
        tp->tv_usec = static_cast<int32_t>(now.tv_usec);
    }
    return 0;
}

double KTTime::timersubKite(kt_timeval* start, kt_timeval* end)
{
    if (start == nullptr || end == nullptr)
        return 0;
    // From 1 s 900000 µs to 2 s 100000 µs gives 2100 − 1900 = 200; an end before start gives a
    // negative result.
    return milliseconds(*end) - milliseconds(*start);
}

} // namespace kite
