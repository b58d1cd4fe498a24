// Grid and camera actions from scripts: the create variants, how numbers
// reach the effects, and the orbit camera's out-parameters, run on the
// shared headless GL context under a 64 x 64 view.

#include "TextureBindingTest.h"

#include "kite/core/actions/KTActionManager.h"
#include "kite/core/gl/KTGrid3D.h"
#include "kite/core/nodes/KTNode.h"
#include "support/FakeGLView.h"

#include <tolua++.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace kite::test {
namespace {

class GridActionBindingTest : public TextureBindingTest
{
protected:
    void SetUp() override
    {
        TextureBindingTest::SetUp();
        m_pView = std::make_unique<FakeGLView>(64, 64);
        KTDirector::sharedDirector()->setOpenGLView(m_pView.get());
    }

    void TearDown() override
    {
        KTDirector::sharedDirector()->getActionManager()->removeAllActions();
        KTDirector* director = KTDirector::sharedDirector();
        director->end();
        director->mainLoop();
        TextureBindingTest::TearDown();
    }

    /// The engine node held by the Lua global `name`.
    KTNode* nodeNamed(const char* name)
    {
        lua_getglobal(L, name);
        auto* node = static_cast<KTNode*>(tolua_tousertype(L, -1, nullptr));
        lua_settop(L, 0);
        return node;
    }

private:
    std::unique_ptr<FakeGLView> m_pView;
};

TEST_F(GridActionBindingTest, CreateVariantsAndResults)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"tolua.type(KTWaves3D:create(1, KTSize(4, 4), 2, 5))", "KTWaves3D"},
        {"tolua.type(KTFlipY3D:create(1))", "KTFlipY3D"},
        {"tolua.type(KTTiledGrid3DAction:create(1, KTSize(2, 2)))", "KTTiledGrid3DAction"},
        {"tolua.type(KTAccelAmplitude:create(KTRipple3D:create(1, KTSize(2, 2), KTPoint(1, 1), 5, 1, 2), 3))",
         "KTAccelAmplitude"},
        {"KTAccelDeccelAmplitude:create(KTWaves3D:create(1, KTSize(2, 2), 1, 1), 3):getDuration()", "3"},
        {"KTDeccelAmplitude:create(KTStopGrid:create(), 1)", "nil"},
        {"KTWaves3D:create(1, KTSize(0, 4), 2, 5)", "nil"},
        {"KTSplitRows:create(1, 0)", "nil"},
        {"tolua.type(KTTurnOffTiles:create(1, KTSize(4, 3)))", "KTTurnOffTiles"},
        {"tolua.type(KTReuseGrid:create(2))", "KTReuseGrid"},
        {"tolua.type(KTLens3D:create(1, KTSize(2, 2), KTPoint(3, 3), 5):reverse())", "KTReverseTime"},
        {"a = KTOrbitCamera:create(1, 1, 0, 0, 0, 0, 0); a:sphericalRadius(9, 9, 9)", "0"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(eval(expression), expected) << expression;
}

// Lua's math.random draws from the same C library stream the tile effects
// seed and shuffle from: after a start on 4 x 3 tiles, the next draw is the
// 13th of the seeded stream.
TEST_F(GridActionBindingTest, TurnOffTilesTakesSeedZeroUnlessGivenOne)
{
    run("function nextDrawAfter(action) "
        "  local n = KTNode:create(); n:runAction(action); local r = math.random(); n:stopAllActions(); return r "
        "end "
        "function seededDraw(seed) "
        "  math.randomseed(seed); for _ = 1, 12 do math.random() end; return math.random() "
        "end");
    EXPECT_EQ(eval("nextDrawAfter(KTTurnOffTiles:create(1, KTSize(4, 3))) == seededDraw(0)"), "true");
    EXPECT_EQ(eval("nextDrawAfter(KTTurnOffTiles:create(1, KTSize(4, 3), 7)) == seededDraw(7)"), "true");
    EXPECT_EQ(eval("seededDraw(7) == seededDraw(0)"), "false");
}

TEST_F(GridActionBindingTest, NegativeWaveCountsReachTheEffectAsZero)
{
    // No waves: no phase, whatever the time.
    run("n = KTNode:create(); a = KTWaves3D:create(1, KTSize(2, 2), -1, 5); n:runAction(a); a:update(0.3)");
    auto* grid = dynamic_cast<KTGrid3D*>(nodeNamed("n")->getGrid());
    ASSERT_NE(grid, nullptr);
    EXPECT_NEAR(grid->vertex(KTPoint(1, 1)).z, sinf((32 + 32) * 0.01f) * 5, 1e-5f);
}

TEST_F(GridActionBindingTest, SphericalRadiusFillsItsThreeOutParameters)
{
    EXPECT_EQ(eval("n = KTNode:create(); a = KTOrbitCamera:create(1, 1, 0, 0, 0, 0, 0); n:runAction(a); "
                   "r, z, x = a:sphericalRadius(0, 0, 0); string.format('%g %g %g', r, z, x)"),
              "1 0 0");
    EXPECT_EQ(eval("n:getCamera():setEyeXYZ(0, 0, 0); r, z, x = a:sphericalRadius(0, 0, 0); "
                   "string.format('%g %.5f %g', r, z, x)"),
              "1 1.57080 0");
}

} // namespace
} // namespace kite::test
