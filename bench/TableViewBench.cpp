// The table view's scroll: a 10,000-row table (rows 40 points, a 320 x 480
// view) moved one screen per iteration until its end, then back to the top.
// A native data source that takes recycled cells back, against the floor of
// one that makes every cell anew, then Lua handlers of kinds 6-8 (size, cell,
// count) through the script host. Counters: cells made per frame.

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/gui/KTTableView.h"
#include "kite/gui/KTTableViewCell.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <tolua++.h>

#include <functional>

using namespace kite;
using namespace kite::extension;

namespace {

constexpr unsigned int kRows = 10000;
constexpr float kRowHeight = 40;
const KTSize kView(320, 480);

class NativeSource : public KTTableViewDataSource
{
public:
    explicit NativeSource(bool reuse) : m_reuse(reuse) {}
    KTSize tableCellSizeForIndex(KTTableView*, unsigned int) override { return KTSize(kView.width, kRowHeight); }
    KTTableViewCell* tableCellAtIndex(KTTableView* table, unsigned int) override
    {
        if (KTTableViewCell* cell = m_reuse ? table->dequeueCell() : nullptr)
            return cell;
        ++created;
        auto* cell = new KTTableViewCell();
        cell->autorelease();
        return cell;
    }
    unsigned int numberOfCellsInTableView(KTTableView*) override { return kRows; }
    long created = 0;

private:
    bool m_reuse;
};

/// Scrolls one screen per iteration; at the end, back to the top (a frame
/// like the others). Autoreleased cells are drained as a frame would.
void scrollFrames(benchmark::State& state, KTTableView* table, const std::function<long()>& made)
{
    state.counters["cells_made_first_screen"] = static_cast<double>(made());
    const float top = table->minContainerOffset().y;
    float y = top;
    const long before = made();
    for (auto _ : state) {
        y += kView.height;
        if (y > 0)
            y = top;
        table->setContentOffset(KTPoint(0, y));
        KTPoolManager::sharedPoolManager()->pop();
    }
    state.counters["cells_made_per_frame"] =
        benchmark::Counter(static_cast<double>(made() - before) / static_cast<double>(state.iterations()));
}

void nativeScroll(benchmark::State& state, bool reuse)
{
    NativeSource source(reuse);
    KTTableView* table = KTTableView::create(&source, kView);
    table->retain();
    table->setVerticalFillOrder(kKTTableViewFillTopDown);
    scrollFrames(state, table, [&source] { return source.created; });
    table->release();
    KTPoolManager::sharedPoolManager()->pop();
}

void BM_TableScrollReusingCells(benchmark::State& state)
{
    nativeScroll(state, true);
}
BENCHMARK(BM_TableScrollReusingCells)->Unit(benchmark::kMicrosecond);

void BM_TableScrollNewCellsFloor(benchmark::State& state)
{
    nativeScroll(state, false);
}
BENCHMARK(BM_TableScrollNewCellsFloor)->Unit(benchmark::kMicrosecond);

void BM_TableScrollLuaHandlers(benchmark::State& state)
{
    KTLuaEngine* engine = KTLuaEngine::defaultEngine();
    KTScriptEngineManager::sharedManager()->setScriptEngine(engine);
    lua_State* L = engine->getLuaStack()->getLuaState();
    const char* script =
        "made = 0\n"
        "t = KTTableView:create(KTSize(320, 480)) t:retain()\n"
        "t:setVerticalFillOrder(kKTTableViewFillTopDown)\n"
        "t:registerScriptHandler(function() return 40, 320 end, KTTableView.kTableCellSizeForIndex)\n"
        "t:registerScriptHandler(function(tv) local c = tv:dequeueCell() if c == nil then made = made + 1"
        " c = KTTableViewCell:new() end return c end, KTTableView.kTableCellSizeAtIndex)\n"
        "t:registerScriptHandler(function() return 10000 end, KTTableView.kNumberOfCellsInTableView)\n"
        "t:reloadData()\n"
        "return t";
    if (luaL_dostring(L, script) != 0) {
        state.SkipWithError(lua_tostring(L, -1));
        return;
    }
    auto* table = static_cast<KTTableView*>(static_cast<KTObject*>(tolua_tousertype(L, lua_gettop(L), nullptr)));
    lua_settop(L, 0);
    const auto made = [L] {
        lua_getglobal(L, "made");
        const long n = static_cast<long>(lua_tonumber(L, -1));
        lua_pop(L, 1);
        return n;
    };
    scrollFrames(state, table, made);
    table->release();
    KTScriptEngineManager::purgeSharedManager();
    KTPoolManager::purgePoolManager();
}
BENCHMARK(BM_TableScrollLuaHandlers)->Unit(benchmark::kMicrosecond);

} // namespace
