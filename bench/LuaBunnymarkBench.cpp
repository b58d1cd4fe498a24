// The bunnymark written as a game script: N sprites in one batch node, each
// moved from Lua every frame (the same rule as the native bunnymark, see
// Bunnymark.h) with sprite:setPosition(x, y), then drawn headless, against
// the same bunnymark moved from C++. A native frame and a Lua frame run in
// turn, each timed as its CPU part (everything before glFinish: moving,
// visit, quad upload, draw calls; see FrameTimer), so that both see the
// machine at the same speed. Reported per sprite for the median frame of
// each, and the median of the pairs' ratios (Lua over native). Run it
// pinned to one core, e.g.
//   taskset -c 3 lua_bunnymark_bench --benchmark_repetitions=5

#include "Bunnymark.h"

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/sprite_nodes/KTSpriteBatchNode.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>

using namespace kite;
using namespace kite::bench;

namespace {

/// The Lua engine with the bindings open and the bunnymark game's bunnies
/// (bunnies.lua) in `batch`; error() says why they could not start or why a
/// frame failed.
class LuaBunnies
{
public:
    LuaBunnies(KTNode* batch, int n)
    {
        KTScriptEngineManager::sharedManager()->setScriptEngine(KTLuaEngine::defaultEngine());
        KTLuaStack* stack = KTLuaEngine::defaultEngine()->getLuaStack();
        L = stack->getLuaState();
        if (luaL_loadfile(L, KITE_BUNNIES_SCRIPT) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            takeError();
            return;
        }
        stack->pushKTObject(batch, "KTSpriteBatchNode");
        lua_pushinteger(L, n);
        if (lua_pcall(L, 2, 1, 0) != 0) {
            takeError();
            return;
        }
        m_frame = luaL_ref(L, LUA_REGISTRYINDEX);
    }

    ~LuaBunnies()
    {
        KTScriptEngineManager::purgeSharedManager();
        KTPoolManager::purgePoolManager();
    }

    const std::string& error() const { return m_error; }

    /// Every bunny moved once by the script.
    void step()
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_frame);
        if (lua_pcall(L, 0, 0, 0) != 0)
            takeError();
    }

private:
    void takeError()
    {
        m_error = lua_tostring(L, -1);
        lua_pop(L, 1);
    }

    lua_State* L;
    /// The script's function that moves every bunny once (a registry reference).
    int m_frame = LUA_NOREF;
    std::string m_error;
};

void BM_LuaBunnymarkOverNative(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    const int n = int(state.range(0));
    KTTexture2D* texture = newBunnyTexture();
    {
        BunnySpriteScene native(texture, n, true);
        BunnyScene scripted(texture, n, true);
        LuaBunnies luaBunnies(scripted.parent(), n);
        auto nativeFrame = [&] { native.frame(); };
        auto luaFrame = [&] { scripted.frame([&] { luaBunnies.step(); }); };
        FrameTimer nativeTimer;
        FrameTimer luaTimer;
        if (luaBunnies.error().empty()) {
            FrameTimer::warmUp(nativeFrame);
            FrameTimer::warmUp(luaFrame);
        }
        for (auto _ : state) {
            if (!luaBunnies.error().empty())
                break;
            nativeTimer.frame(nativeFrame);
            luaTimer.frame(luaFrame);
        }
        if (!luaBunnies.error().empty()) {
            state.SkipWithError(luaBunnies.error().c_str());
        } else {
            state.counters["native_ns_per_sprite"] = nativeTimer.medianNs() / n;
            state.counters["lua_ns_per_sprite"] = luaTimer.medianNs() / n;
            state.counters["ratio"] = FrameTimer::pairedRatio(luaTimer, nativeTimer);
        }
    }
    texture->release();
}

/// Page faults of the whole process so far (every GL thread included), the
/// minflt field of /proc/self/stat.
double processMinorFaults()
{
    std::FILE* file = std::fopen("/proc/self/stat", "r");
    if (file == nullptr)
        return 0;
    char text[1024] = {};
    const size_t read = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[read] = 0;
    // Fields after the command's closing parenthesis: state (3) ... minflt (10).
    const char* p = std::strrchr(text, ')');
    unsigned long minflt = 0;
    if (p == nullptr || std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %lu", &minflt) != 1)
        return 0;
    return double(minflt);
}

/// The main thread's kernel and user time and its page faults.
struct ThreadUsage {
    double userS = 0, systemS = 0, minorFaults = 0;

    static ThreadUsage now()
    {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        return {seconds(usage.ru_utime), seconds(usage.ru_stime), double(usage.ru_minflt)};
    }
};

// The script's frames alone, for what they cost the kernel: page faults per
// frame (the process's, from /proc/self/stat, and the main thread's), the
// frames in which the main heap's break moved (mallinfo2's arena: a brk that
// grows it or a trim that gives it back), and the main thread's kernel share
// of its CPU time. The allocator runs with the player's settings
// (ktKeepHeapBetweenFrames); with KITE_BENCH_DEFAULT_HEAP=1 in the
// environment, with glibc's defaults instead.
void BM_LuaBunnymarkKernel(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    const int n = int(state.range(0));
    KTTexture2D* texture = newBunnyTexture();
    {
        BunnyScene scripted(texture, n, true);
        LuaBunnies luaBunnies(scripted.parent(), n);
        auto luaFrame = [&] { scripted.frame([&] { luaBunnies.step(); }); };
        FrameTimer::warmUp(luaFrame);
        double heapMoves = 0;
        const double faultsBefore = processMinorFaults();
        const ThreadUsage before = ThreadUsage::now();
        for (auto _ : state) {
            if (!luaBunnies.error().empty())
                break;
            const size_t arena = mallinfo2().arena;
            luaFrame();
            glFinish();
            heapMoves += mallinfo2().arena != arena ? 1 : 0;
        }
        const ThreadUsage after = ThreadUsage::now();
        const double frames = double(state.iterations());
        if (!luaBunnies.error().empty()) {
            state.SkipWithError(luaBunnies.error().c_str());
        } else {
            state.counters["process_faults_per_frame"] = (processMinorFaults() - faultsBefore) / frames;
            state.counters["thread_faults_per_frame"] = (after.minorFaults - before.minorFaults) / frames;
            state.counters["heap_moves_per_frame"] = heapMoves / frames;
            const double system = after.systemS - before.systemS;
            state.counters["kernel_share"] = system / (system + after.userS - before.userS);
        }
    }
    texture->release();
}

} // namespace

BENCHMARK(BM_LuaBunnymarkKernel)->Arg(10000)->MinTime(3.0)->Unit(benchmark::kMillisecond);

// A frame at 10,000 sprites takes a tenth of a second or more of
// rasterising: three seconds give each run enough frames for a median.
BENCHMARK(BM_LuaBunnymarkOverNative)->Arg(1000)->Arg(10000)->MinTime(3.0)->Unit(benchmark::kMillisecond);
