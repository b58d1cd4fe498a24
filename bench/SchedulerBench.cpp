// One scheduler tick with 10,000 selector timers and 10,000 per-frame updates
// (priorities -1, 0 and 1), with and without targets that unschedule
// themselves during the tick. Removed entries are scheduled again between
// ticks (not timed), so every iteration ticks the same population.
#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

using namespace kite;

namespace {

constexpr int kTimers = 10000;
constexpr int kUpdates = 10000;

class BenchTarget : public KTObject
{
public:
    BenchTarget(KTScheduler* scheduler, bool removes) : m_pScheduler(scheduler), m_bRemoves(removes) {}

    void update(float) override
    {
        ++calls;
        if (m_bRemoves)
            m_pScheduler->unscheduleUpdateForTarget(this);
    }
    void tick(float)
    {
        ++calls;
        if (m_bRemoves)
            m_pScheduler->unscheduleSelector(static_cast<SEL_SCHEDULE>(&BenchTarget::tick), this);
    }
    bool removes() const { return m_bRemoves; }

    long calls = 0;

private:
    KTScheduler* m_pScheduler;
    bool m_bRemoves;
};

const SEL_SCHEDULE kTick = static_cast<SEL_SCHEDULE>(&BenchTarget::tick);

/// range(0): every n-th target removes its entry during the tick (0: none).
void BM_SchedulerTick(benchmark::State& state)
{
    const int removeEvery = static_cast<int>(state.range(0));
    KTScheduler* scheduler = KTDirector::sharedDirector()->getScheduler();

    std::vector<BenchTarget*> timed;
    std::vector<BenchTarget*> updated;
    for (int i = 0; i < kTimers; ++i) {
        timed.push_back(new BenchTarget(scheduler, removeEvery != 0 && i % removeEvery == 0));
        scheduler->scheduleSelector(kTick, timed.back(), 0.0f, false);
    }
    for (int i = 0; i < kUpdates; ++i) {
        updated.push_back(new BenchTarget(scheduler, removeEvery != 0 && i % removeEvery == 0));
        scheduler->scheduleUpdateForTarget(updated.back(), i % 3 - 1, false);
    }
    scheduler->update(1.0f / 60); // starts every timer's count

    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        scheduler->update(1.0f / 60);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        for (BenchTarget* target : timed)
            if (target->removes())
                scheduler->scheduleSelector(kTick, target, 0.0f, false);
        for (size_t i = 0; i < updated.size(); ++i)
            if (updated[i]->removes())
                scheduler->scheduleUpdateForTarget(updated[i], static_cast<int>(i % 3) - 1, false);
    }
    state.SetItemsProcessed(state.iterations() * (kTimers + kUpdates));

    scheduler->unscheduleAll();
    for (BenchTarget* target : timed)
        target->release();
    for (BenchTarget* target : updated)
        target->release();
}
// Manual time: only the tick is measured, not the rescheduling between ticks.
BENCHMARK(BM_SchedulerTick)->Arg(0)->Arg(10)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
