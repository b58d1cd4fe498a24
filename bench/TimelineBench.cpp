// Timeline animation of 500 nodes, each with position, scale, rotation and
// colour timelines of 10 tweened key frames: one action-timeline step per
// frame played forward (stepToFrame), and jumps to random frames
// (gotoFrame). The floor for each: a hand-written loop that sets the same
// node properties from the same key-frame values. All report seconds per
// timeline per frame ("per_timeline").

#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/editor-support/studio/timeline/ActionTimeline.h"
#include "kite/editor-support/studio/timeline/ColorFrame.h"
#include "kite/editor-support/studio/timeline/PositionFrame.h"
#include "kite/editor-support/studio/timeline/RotationFrame.h"
#include "kite/editor-support/studio/timeline/ScaleFrame.h"
#include "kite/editor-support/studio/timeline/Timeline.h"
#include "kite/editor-support/studio/timeline/TimelineActionData.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

using namespace kite;
using namespace studio::timeline;

namespace {

// Node i carries tag i + 1 and owns entry i of both vectors in Tree, so the loops below run from 0
// to kNodes - 1 and add one only where a tag is needed.
constexpr int kNodes = 500;
// Must match the number of addTimeline calls per node in actionFor, since reportPerTimeline
// divides by it.
constexpr int kTimelinesPerNode = 4;
constexpr int kKeys = 10;
constexpr int kSpan = 10;  // frames between key frames
// The index of the last key frame: ten keys, 10 frames apart, sit at 0, 10, ..., 90.
constexpr int kDuration = (kKeys - 1) * kSpan;
constexpr float kFrame = 1.0f / 60;

/// The key-frame values of one node: key k of node n.
struct Keys {
    std::array<KTPoint, kKeys> position;
    std::array<float, kKeys> scale;
    std::array<float, kKeys> rotation;
    std::array<unsigned char, kKeys> alpha;
    std::array<ktColor3B, kKeys> color;
};

// Values depend only on the node and key numbers, so the timelines and the hand-written loop get
// identical input. Node 3, key 2 gives position (17, 0), scale 1.0, rotation 97 and alpha 83.
Keys keysOf(int node)
{
    Keys keys{};
    for (int k = 0; k < kKeys; ++k) {
        keys.position[k] = KTPoint(float(node + k * 7), float(node * 2 - k * 3));
        keys.scale[k] = 1.0f + 0.1f * float((node + k) % 5);
        keys.rotation[k] = float((node * 13 + k * 29) % 360);
        // Wraps past 255, so a tween can also fall: node 0 goes from 240 at key 6 to 24 at key 7.
        keys.alpha[k] = static_cast<unsigned char>((node + k * 40) % 256);
        // k is at most 9, so k * 25 peaks at 225 and 255 - k * 25 bottoms out at 30; neither
        // leaves the byte range.
        keys.color[k] = {static_cast<unsigned char>(k * 25), static_cast<unsigned char>(node % 256),
                         static_cast<unsigned char>(255 - k * 25)};
    }
    return keys;
}

/// A root with kNodes running children tagged 1 to kNodes, released at the end.
class Tree
{
public:
    Tree() : root(new KTNode())
    {
        root->onEnter();
        for (int i = 0; i < kNodes; ++i) {
            auto* node = new KTNode();
            node->setUserObject(TimelineActionData::create(i + 1));
            root->addChild(node);
            // Drops the reference from new, leaving the child to its parent; the pointer kept in
            // nodes owns nothing and is good only while root holds the child.
            node->release();
            nodes.push_back(node);
            keys.push_back(keysOf(i));
        }
        KTPoolManager::sharedPoolManager()->finalize();
    }
    ~Tree()
    {
        root->onExit();
        root->release();
    }

    KTNode* root;
    std::vector<KTNode*> nodes;
    std::vector<Keys> keys;
};

// Builds one timeline of kKeys frames of class Kind, added in rising frame order. The set callback
// fills in the values of key k and runs only during this call, so callers may capture locals by
// reference.
template <typename Kind, typename Set> Timeline* timelineOf(int tag, Set set)
{
    Timeline* timeline = Timeline::create();
    timeline->setActionTag(tag);
    for (int k = 0; k < kKeys; ++k) {
        Kind* frame = Kind::create();
        frame->setFrameIndex(unsigned(k * kSpan));
        set(frame, k);
        timeline->addFrame(frame);
    }
    return timeline;
}

/// The action of the tree, started on its root; owned by the caller.
ActionTimeline* actionFor(const Tree& tree)
{
    auto* action = ActionTimeline::create();
    // Taken before the pool is finalized below, so the caller has its own reference and must
    // release it.
    action->retain();
    action->setDuration(kDuration);
    for (int i = 0; i < kNodes; ++i) {
        const Keys& keys = tree.keys[i];
        action->addTimeline(
            timelineOf<PositionFrame>(i + 1, [&](PositionFrame* f, int k) { f->setPosition(keys.position[k]); }));
        action->addTimeline(timelineOf<ScaleFrame>(i + 1, [&](ScaleFrame* f, int k) {
            f->setScaleX(keys.scale[k]);
            f->setScaleY(keys.scale[k]);
        }));
        action->addTimeline(
            timelineOf<RotationFrame>(i + 1, [&](RotationFrame* f, int k) { f->setRotation(keys.rotation[k]); }));
        action->addTimeline(timelineOf<ColorFrame>(i + 1, [&](ColorFrame* f, int k) {
            f->setAlpha(keys.alpha[k]);
            f->setColor(keys.color[k]);
        }));
    }
    action->startWithTarget(tree.root);
    KTPoolManager::sharedPoolManager()->finalize();
    return action;
}

/// The hand-written floor: the node's properties at a frame from its keys.
void applyByHand(KTNode* node, const Keys& keys, int frame)
{
    // Frame 37 gives key 3, next 4 and t 0.7. Frame 90 gives key 9, which is also its own next, so
    // the result is the last key's value and no index passes the arrays. Frames must not be
    // negative.
    const int key = frame >= kDuration ? kKeys - 1 : frame / kSpan;
    const int next = key + 1 < kKeys ? key + 1 : key;
    const float t = float(frame - key * kSpan) / float(kSpan);
    const auto mix = [t](float a, float b) { return a + (b - a) * t; };
    node->setPosition(KTPoint(mix(keys.position[key].x, keys.position[next].x),
                              mix(keys.position[key].y, keys.position[next].y)));
    const float scale = mix(keys.scale[key], keys.scale[next]);
    node->setScaleX(scale);
    node->setScaleY(scale);
    // Mixes the plain numbers, not the shorter way round: from 333 to 2 the node turns back
    // through 331 degrees.
    node->setRotation(mix(keys.rotation[key], keys.rotation[next]));
    // The mix lies between two byte values, so the cast cannot overflow; it drops the fraction,
    // turning 12.5 into 12.
    const auto channel = [&mix](unsigned char a, unsigned char b) {
        return static_cast<unsigned char>(mix(a, b));
    };
    node->setOpacity(channel(keys.alpha[key], keys.alpha[next]));
    node->setColor({channel(keys.color[key].r, keys.color[next].r), channel(keys.color[key].g, keys.color[next].g),
                    channel(keys.color[key].b, keys.color[next].b)});
}

/// 4096 random frame numbers of the animation.
std::vector<int> randomFrames()
{
    // The fixed seed gives both scrub benchmarks the same sequence of jumps. The distribution
    // includes both ends, so frame 90 can come up.
    std::mt19937 random(34);
    std::uniform_int_distribution<int> frame(0, kDuration);
    std::vector<int> frames(4096);
    for (int& f : frames)
        f = frame(random);
    return frames;
}

void reportPerTimeline(benchmark::State& state)
{
    // The rate flag multiplies the 2,000 timelines by the iterations and divides by the time; the
    // inversion turns that into seconds per timeline. An iteration of 1 ms reports 0.5
    // microseconds.
    state.counters["per_timeline"] = benchmark::Counter(
        kNodes * kTimelinesPerNode, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TimelinePlayForward(benchmark::State& state)
{
    Tree tree;
    ActionTimeline* action = actionFor(tree);
    action->gotoFrameAndPlay(0);
    for (auto _ : state)
        action->step(kFrame);
    reportPerTimeline(state);
    // Runs before tree goes out of scope, so the action is let go while its target nodes still
    // exist.
    action->release();
}
BENCHMARK(BM_TimelinePlayForward)->Unit(benchmark::kMicrosecond);

void BM_HandWrittenPlayForward(benchmark::State& state)
{
    Tree tree;
    int frame = 0;
    for (auto _ : state) {
        // Counts 1 to 90, then returns to 0, a cycle of 91 frames.
        frame = frame >= kDuration ? 0 : frame + 1;
        for (int i = 0; i < kNodes; ++i)
            applyByHand(tree.nodes[i], tree.keys[i], frame);
    }
    reportPerTimeline(state);
}
BENCHMARK(BM_HandWrittenPlayForward)->Unit(benchmark::kMicrosecond);

void BM_TimelineScrub(benchmark::State& state)
{
    Tree tree;
    ActionTimeline* action = actionFor(tree);
    const std::vector<int> frames = randomFrames();
    // Counts up without a reset; the modulo replays the 4,096 frames when a run has more
    // iterations.
    size_t next = 0;
    for (auto _ : state)
        action->gotoFrame(frames[next++ % frames.size()]);
    reportPerTimeline(state);
    action->release();
}
BENCHMARK(BM_TimelineScrub)->Unit(benchmark::kMicrosecond);

void BM_HandWrittenScrub(benchmark::State& state)
{
    Tree tree;
    const std::vector<int> frames = randomFrames();
    size_t next = 0;
    for (auto _ : state) {
        // The lookup stays inside the timed loop, as in BM_TimelineScrub, so both carry its cost.
        const int frame = frames[next++ % frames.size()];
        for (int i = 0; i < kNodes; ++i)
            applyByHand(tree.nodes[i], tree.keys[i], frame);
    }
    reportPerTimeline(state);
}
BENCHMARK(BM_HandWrittenScrub)->Unit(benchmark::kMicrosecond);

} // namespace
