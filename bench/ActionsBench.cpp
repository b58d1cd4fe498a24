// The action manager's per-frame pass over 10,000 nodes, each running
// RepeatForever(Sequence(MoveBy, RotateBy)), against the floor: a hand-written
// loop over the same nodes doing the same arithmetic and the same node setter
// calls. Both report seconds per node per frame ("per_node") and heap
// allocations per frame ("allocs_per_frame", which must stay 0).

#include "kite/core/actions/KTActionManager.h"
#include "kite/core/actions/KTMoveBy.h"
#include "kite/core/actions/KTRepeatForever.h"
#include "kite/core/actions/KTRotateBy.h"
#include "kite/core/actions/KTSequence.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTPoolManager.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace kite;

namespace {

constexpr int kNodes = 10000;
constexpr float kFrame = 1.0f / 60;
constexpr float kLeg = 1.0f;  // seconds of the move, then of the turn
const KTPoint kDelta(10, 0);
constexpr float kTurn = 90;

/// kNodes running nodes, released at the end.
class Nodes
{
public:
    Nodes()
    {
        for (int i = 0; i < kNodes; ++i) {
            auto* n = new KTNode();
            n->onEnter();
            m_nodes.push_back(n);
        }
    }
    ~Nodes()
    {
        for (KTNode* n : m_nodes) {
            n->onExit();
            n->release();
        }
    }
    const std::vector<KTNode*>& all() const { return m_nodes; }

private:
    std::vector<KTNode*> m_nodes;
};

void reportPerNode(benchmark::State& state, long allocations)
{
    state.counters["per_node"] =
        benchmark::Counter(kNodes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
}

void BM_ActionManagerFrame(benchmark::State& state)
{
    Nodes nodes;
    auto* manager = new KTActionManager();
    for (KTNode* n : nodes.all())
        manager->addAction(KTRepeatForever::create(KTSequence::createWithTwoActions(
                               KTMoveBy::create(kLeg, kDelta), KTRotateBy::create(kLeg, kTurn))),
                           n, false);
    KTPoolManager::sharedPoolManager()->finalize();
    manager->update(0);  // the first steps, which count no time

    const long before = kite::bench::allocationCount();
    for (auto _ : state)
        manager->update(kFrame);
    reportPerNode(state, kite::bench::allocationCount() - before);
    manager->release();
}
BENCHMARK(BM_ActionManagerFrame)->Unit(benchmark::kMicrosecond);

/// What one node's RepeatForever(Sequence(MoveBy, RotateBy)) keeps, by hand.
struct HandRun
{
    float elapsed = 0;
    KTPoint start;
    KTPoint previous;
    float startAngleX = 0;
    float startAngleY = 0;
    bool moving = true;
};

void BM_HandWrittenFrame(benchmark::State& state)
{
    Nodes nodes;
    std::vector<HandRun> runs(kNodes);
    for (int i = 0; i < kNodes; ++i)
        runs[i].start = runs[i].previous = nodes.all()[i]->getPosition();

    const long before = kite::bench::allocationCount();
    for (auto _ : state) {
        for (int i = 0; i < kNodes; ++i) {
            KTNode* n = nodes.all()[i];
            HandRun& r = runs[i];
            r.elapsed += kFrame;
            if (r.elapsed >= 2 * kLeg)
                r.elapsed -= 2 * kLeg;
            const bool moving = r.elapsed < kLeg;
            if (moving != r.moving) {
                // Leg change: finish the old leg, capture the new one's start.
                r.moving = moving;
                r.startAngleX = n->getRotationX();
                r.startAngleY = n->getRotationY();
                r.start = r.previous = n->getPosition();
            }
            if (moving) {
                const float t = r.elapsed / kLeg;
                r.start = r.start + (n->getPosition() - r.previous);
                r.previous = r.start + kDelta * t;
                n->setPosition(r.previous);
            } else {
                const float t = (r.elapsed - kLeg) / kLeg;
                n->setRotationX(r.startAngleX + kTurn * t);
                n->setRotationY(r.startAngleY + kTurn * t);
            }
        }
        benchmark::ClobberMemory();
    }
    reportPerNode(state, kite::bench::allocationCount() - before);
}
BENCHMARK(BM_HandWrittenFrame)->Unit(benchmark::kMicrosecond);

} // namespace
