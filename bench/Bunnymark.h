#pragma once
// The bunnymark's shared pieces, for the benchmarks that run it natively or
// from Lua (the atlas benchmark draws on the same surface and texture): N sprites of one 32 x 32 texture, each moved every frame by
// x += vx; y += vy; vy += 0.75 and bounced at the edges of a 960 x 640 view,
// drawn on one headless surface.

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTImage.h"
#include "kite/core/gl/KTQuadBatcher.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/gl/kmMat4.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/sprite_nodes/KTSpriteBatchNode.h"
#include "kite/host/EGLSurfaceContext.h"
#include "kite/host/OpenGLES.h"
#include "kite/host/ktHeapSettings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

namespace kite::bench {

constexpr int kViewW = 960;
constexpr int kViewH = 640;
constexpr int kBunnySide = 32;
constexpr float kGravity = 0.75f;

/// The one headless surface of the run, with the 2D projection set; null
/// when the machine has no GL ES 2.0.
inline EGLSurfaceContext* surface()
{
    static std::unique_ptr<EGLSurfaceContext> s_pSurface = [] {
        // The player's allocator settings (see ktHeapSettings.h), so that
        // frames measure their own work, not the faulting in again of the
        // rasteriser's memory; KITE_BENCH_DEFAULT_HEAP=1 measures glibc's
        // defaults instead.
        const char* defaultHeap = std::getenv("KITE_BENCH_DEFAULT_HEAP");
        if (defaultHeap == nullptr || defaultHeap[0] != '1')
            ktKeepHeapBetweenFrames();
        std::unique_ptr<EGLSurfaceContext> p = EGLSurfaceContext::createHeadless(kViewW, kViewH);
        if (p != nullptr) {
            glViewport(0, 0, kViewW, kViewH);
            kmGLMatrixMode(KM_GL_PROJECTION);
            kmGLLoadIdentity();
            kmMat4 ortho;
            kmMat4OrthographicProjection(&ortho, 0, kViewW, 0, kViewH, -1024, 1024);
            kmGLMultMatrix(&ortho);
            kmGLMatrixMode(KM_GL_MODELVIEW);
            kmGLLoadIdentity();
        }
        return p;
    }();
    return s_pSurface.get();
}

/// Draws the tree under root as the director draws a frame: visit, then the
/// end of the frame (the quad batch's last run drawn, its buffer rewound).
inline void drawFrame(KTNode* root)
{
    root->visit();
    KTQuadBatcher::shared().endFrame();
}

/// Position and velocity of one bunny, in points.
struct Bunny {
    float x, y, vx, vy;

    void step()
    {
        x += vx;
        y += vy;
        vy += kGravity;
        if (x > kViewW - kBunnySide) {
            vx = -vx;
            x = kViewW - kBunnySide;
        } else if (x < 0) {
            vx = -vx;
            x = 0;
        }
        if (y > kViewH - kBunnySide) {
            vy *= -0.85f;
            y = kViewH - kBunnySide;
        } else if (y < 0) {
            vy = 0;
            y = 0;
        }
    }
};

inline std::vector<Bunny> makeBunnies(int n)
{
    std::mt19937 random(1993);
    std::uniform_real_distribution<float> speed(0, 10);
    std::uniform_real_distribution<float> across(0, kViewW - kBunnySide);
    std::uniform_real_distribution<float> down(0, kViewH - kBunnySide);
    // Spread over the view as a game's sprites are: all at the origin they
    // would pile into a few of the rasteriser's tiles.
    std::vector<Bunny> bunnies(size_t(n), Bunny{0, 0, 0, 0});
    for (Bunny& b : bunnies) {
        b.x = across(random);
        b.y = down(random);
        b.vx = speed(random);
        b.vy = speed(random) - 5;
    }
    return bunnies;
}

/// A 32 x 32 texture of half-transparent texels, owned by the caller.
inline KTTexture2D* newBunnyTexture()
{
    std::vector<unsigned char> pixels(kBunnySide * kBunnySide * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 200;
        pixels[i + 1] = 180;
        pixels[i + 2] = 160;
        pixels[i + 3] = (i / 4) % 3 == 0 ? 128 : 255;
    }
    KTImage* image = new KTImage();
    image->initWithImageData(pixels.data(), int(pixels.size()), KTImage::kFmtRawData, kBunnySide, kBunnySide, 8);
    KTTexture2D* texture = new KTTexture2D();
    texture->initWithImage(image);
    image->release();
    return texture;
}

/// N sprites of one texture under a parent, each moved by its bunny.
struct BunnySprites {
    std::vector<Bunny> bunnies;
    std::vector<KTSprite*> sprites;

    /// The sprites are autoreleased and held by `parent`.
    BunnySprites(KTNode* parent, KTTexture2D* texture, int n)
        : bunnies(makeBunnies(n))
    {
        for (int i = 0; i < n; ++i) {
            KTSprite* sprite = KTSprite::createWithTexture(texture);
            sprite->setAnchorPoint(KTPointZero);
            parent->addChild(sprite);
            sprites.push_back(sprite);
        }
    }

    /// One frame's move of every bunny, written to its sprite.
    void step()
    {
        for (size_t i = 0; i < bunnies.size(); ++i) {
            bunnies[i].step();
            sprites[i]->setPosition(KTPoint(bunnies[i].x, bunnies[i].y));
        }
    }
};

/// A root holding one parent for N bunny sprites: a batch node that draws
/// them all at once, or a plain node under which each draws itself.
class BunnyScene
{
public:
    BunnyScene(KTTexture2D* texture, int n, bool batched)
        : m_root(new KTNode()),
          m_parent(batched ? static_cast<KTNode*>(KTSpriteBatchNode::createWithTexture(texture, unsigned(n)))
                           : KTNode::create())
    {
        m_root->addChild(m_parent);
    }

    ~BunnyScene() { m_root->release(); }

    BunnyScene(const BunnyScene&) = delete;
    BunnyScene& operator=(const BunnyScene&) = delete;

    /// The node the sprites go under.
    KTNode* parent() const { return m_parent; }

    /// One frame's CPU part: move every bunny (move()), clear, visit.
    template <typename Move> void frame(Move move)
    {
        move();
        glClear(GL_COLOR_BUFFER_BIT);
        drawFrame(m_root);
    }

private:
    KTNode* m_root;
    KTNode* m_parent;
};

/// The engine's bunnymark: N bunny sprites moved from C++ under one batch
/// node, or under a plain node that lets each draw itself.
struct BunnySpriteScene {
    BunnyScene scene;
    BunnySprites bunnies;

    BunnySpriteScene(KTTexture2D* texture, int n, bool batched)
        : scene(texture, n, batched), bunnies(scene.parent(), texture, n)
    {
    }

    /// One frame's CPU part: move every bunny, clear, visit.
    void frame() { scene.frame([this] { bunnies.step(); }); }
};

inline double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// The CPU part of each frame: everything before glFinish, so not the
/// software rasteriser's GPU work. Measured as this thread's CPU time (time
/// spent preempted by other programs is not counted) and reported as the
/// median frame, which one slow frame cannot move. Every bunnymark, the raw
/// GL floor included, times its frames through this one.
class FrameTimer
{
public:
    /// Frames run before the timed ones, so that first-use costs (buffer
    /// storage, the first sort, cold caches) stay out of the figures.
    static constexpr int kWarmUpFrames = 3;

    /// Runs work (one frame's CPU part: moves, visit, upload, draw calls)
    /// kWarmUpFrames times untimed, then once per benchmark iteration timed.
    template <typename Work> void run(benchmark::State& state, Work work)
    {
        warmUp(work);
        for (auto _ : state)
            frame(work);
    }

    /// kWarmUpFrames frames of work, untimed.
    template <typename Work> static void warmUp(Work work)
    {
        for (int i = 0; i < kWarmUpFrames; ++i) {
            work();
            glFinish();
        }
    }

    /// One timed frame of work, then glFinish.
    template <typename Work> void frame(Work work)
    {
        const unsigned int drawsBefore = g_uNumberOfDraws;
        const double start = threadCpuNs();
        work();
        m_frameNs.push_back(threadCpuNs() - start);
        m_draws += g_uNumberOfDraws - drawsBefore;
        glFinish();
    }

    /// CPU time of each timed frame so far, in nanoseconds, in order.
    const std::vector<double>& frameNs() const { return m_frameNs; }

    /// CPU time of the median frame so far, in nanoseconds; 0 before any.
    double medianNs() const { return median(m_frameNs); }

    /// GL draw calls per timed frame; 0 before any.
    double drawsPerFrame() const { return m_frameNs.empty() ? 0 : double(m_draws) / double(m_frameNs.size()); }

    /// The median of values; 0 for none.
    static double median(std::vector<double> values)
    {
        if (values.empty())
            return 0;
        auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
        std::nth_element(values.begin(), middle, values.end());
        return *middle;
    }

    /// For two timers whose frames ran in turn: the median over the pairs
    /// of frames of over's time / under's. The pairs cancel the machine's
    /// drift, which a ratio of two medians would not.
    static double pairedRatio(const FrameTimer& over, const FrameTimer& under)
    {
        std::vector<double> ratios;
        const size_t pairs = std::min(over.m_frameNs.size(), under.m_frameNs.size());
        for (size_t i = 0; i < pairs; ++i)
            ratios.push_back(over.m_frameNs[i] / under.m_frameNs[i]);
        return median(std::move(ratios));
    }

    /// cpu_ms and cpu_ns_per_sprite of the median frame, draws per frame.
    void report(benchmark::State& state, int sprites)
    {
        if (m_frameNs.empty())
            return;
        const double median = medianNs();
        state.counters["cpu_ms"] = median / 1e6;
        state.counters["cpu_ns_per_sprite"] = median / sprites;
        state.counters["draws"] = drawsPerFrame();
    }

private:
    static double threadCpuNs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
    }

    std::vector<double> m_frameNs;
    unsigned long long m_draws = 0;
};

} // namespace kite::bench
