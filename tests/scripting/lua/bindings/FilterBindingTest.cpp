// Scripts and the sprite filter module, the gray sprite and shape node
// classes of the core module, and the hand-written manual module: what the
// functions answer, which argument lists they refuse and with what message,
// and the engine objects they reach.

#include "TextureBindingTest.h"

#include "kite/core/actions/KTLens3D.h"
#include "kite/core/actions/KTRipple3D.h"
#include "kite/core/actions/KTTwirl.h"
#include "kite/scripting/lua/bindings/LuaKiteManual.h"

#include <tolua++.h>

#include <vector>

namespace kite::test {
namespace {

// Lets a test go past the script's own answers: objectNamed fetches the C++ object behind a global
// so its state can be read directly, and mentions checks part of an error message.
class FilterBindingTest : public TextureBindingTest
{
protected:
    /// The engine object held by the Lua global `name`.
    template <typename T> T* objectNamed(const char* name)
    {
        // The userdata holds a bare pointer, which is taken as KTObject first and then cast down
        // to T. Neither cast is checked at run time, so T must be the class the script created.
        // The caller gets no ownership: the pointer is good only while the engine keeps the
        // object, so use it before the pools are drained.
        lua_getglobal(L, name);
        auto* object = static_cast<T*>(static_cast<KTObject*>(tolua_tousertype(L, -1, nullptr)));
        // Empties the whole stack, not just the one value pushed here, so nothing may be left on
        // it across this call.
        lua_settop(L, 0);
        return object;
    }

    // Enough for messages whose remaining text lists the arguments and is of no interest to the
    // test.
    static bool mentions(const std::string& message, const std::string& part)
    {
        return message.find(part) != std::string::npos;
    }
};

// Each row is a chunk whose last expression is the answer. A single-filter sprite ignores the
// index given to getFilter, so 3 still finds its gray filter. A chain sprite with two filters
// raises -1 to the first and answers nil for 5, which is past the end. A mask filter made without
// a mask has no shader name.
TEST_F(FilterBindingTest, FiltersAnswerScripts)
{
    // Must come before the rows, which load image.png by name; missing.png is never written, so
    // creating a sprite from it gives nil.
    const std::string image = png("image.png", 8, 8);
    const std::vector<Expectation> rows = {
        {"KTGrayFilter:create().shaderName", "ktFilterShader_gray"},
        {"KTMaskFilter:create().shaderName", "nil"},
        {"KTHueFilter:create(90).shaderName", "ktFilterShader_hue"},
        {"tolua.type(KTSharpenFilter:create(1, 2))", "KTSharpenFilter"},
        {"tolua.type(KTSharpenFilter:create(1, 2, 3))", "KTSharpenFilter"},
        {"tolua.type(KTGrayFilter:create(0.3, 0.6, 0.1))", "KTGrayFilter"},
        {"tolua.type(KTMaskFilter:create(KTString:create('m.png')))", "KTMaskFilter"},
        {"s = KTFilteredSpriteWithOne:create('image.png'); s:setFilter(KTGrayFilter:create()); "
         "tolua.type(s:getFilter()) .. ' ' .. tolua.type(s:getFilter(3))",
         "KTGrayFilter KTGrayFilter"},
        {"m = KTFilteredSpriteWithMulti:create('image.png'); a = KTArray:create(); "
         "a:addObject(KTHBlurFilter:create(0.01)); a:addObject(KTGrayFilter:create()); m:setFilters(a); "
         "tolua.type(m:getFilter(-1)) .. ' ' .. tolua.type(m:getFilter(1)) .. ' ' .. tostring(m:getFilter(5))",
         "KTHBlurFilter KTGrayFilter nil"},
        {"m = KTFilteredSpriteWithMulti:create(); m:setFilter(KTGrayFilter:create()); tostring(m:getFilters())",
         "nil"},
        {"tostring(KTFilteredSpriteWithOne:create('missing.png'))", "nil"},
        // A chain sprite keeps a missing frame as no source at all.
        {"m = KTFilteredSpriteWithMulti:createWithSpriteFrameName('missing'); m:setFilters(KTArray:create()); "
         "tolua.type(m)",
         "KTFilteredSpriteWithMulti"},
    };
    for (const Expectation& row : rows)
        EXPECT_EQ(eval(row.expression), row.expected) << row.expression;
}

TEST_F(FilterBindingTest, FiltersRefuseWrongArguments)
{
    png("image.png", 8, 8);
    // A Lua table is not converted: setFilters takes a KTArray object.
    EXPECT_TRUE(mentions(errorOf("m = KTFilteredSpriteWithMulti:create('image.png'); m:setFilters({KTGrayFilter:create()})"),
                         "error in function 'setFilters'."));
    // Sharpen filters are created from two or three numbers, so one number matches no variant.
    EXPECT_TRUE(mentions(errorOf("KTSharpenFilter:create(1)"), "error in function 'create'."));
    // The mask name has to be wrapped in a KTString; the same call with a wrapped name succeeds in
    // FiltersAnswerScripts.
    EXPECT_TRUE(mentions(errorOf("KTMaskFilter:create('mask.png')"), "error in function 'create'."));
    EXPECT_TRUE(mentions(errorOf("KTHueFilter.setParameter(nil, 3)"), "invalid 'self' in function 'setParameter'"));
    // A filter that only a Lua variable holds dies with the frame.
    run("f = KTExposureFilter:create(1)");
    // The script's variable does not retain the filter, so draining the pools frees it and the
    // next call on `f` finds no self.
    drainPools();
    EXPECT_TRUE(mentions(errorOf("f:setParameter(1)"), "invalid 'self' in function 'setParameter'"));
    // nil where an object is taken is ignored by the engine.
    run("s = KTFilteredSpriteWithOne:create('image.png'); s:setFilter(nil); s:setFilters(nil); "
        "KTSharpenFilter:create(1, 2):initSprite(nil); KTFilteredSpriteWithMulti:create():setFilters(nil)");
}

// Numbers are fitted to the engine's types on the way in. The stipple keeps its low 16 bits:
// 0x12345 becomes 0x2345, which is 9029. A negative segment count becomes 0. The fill flag of a
// circle may be left out and is then false, and a polygon may be created from nil instead of a
// point array.
TEST_F(FilterBindingTest, ShapesAndTheGraySpriteAnswerScripts)
{
    png("image.png", 8, 8);
    const std::vector<Expectation> rows = {
        {"KTCircleShape:create(5, true):isFill()", "true"},
        {"KTCircleShape:create(5):isFill()", "false"},
        {"c = KTCircleShape:create(5); c:setLineStipple(0x12345); c:getLineStipple()", "9029"},
        {"c = KTCircleShape:create(5); c:setScaleX(2); c:getScaleX()", "2"},
        {"c = KTCircleShape:create(5); c:setSegments(-4); c:getSegments()", "0"},
        {"c = KTCircleShape:create(5); c:setLineColor(ktc4f(1, 0, 0, 1)); c:getLineColor().r", "1"},
        {"KTRectShape:create(KTSize(100, 50)):getSize().width", "100"},
        {"tolua.type(KTPointShape:create())", "KTPointShape"},
        {"a = KTPointArray:create(2); a:add(KTPoint(1, 2)); p = KTPolygonShape:create(a); p:setClose(true); "
         "p:isClose()",
         "true"},
        {"tolua.type(KTPolygonShape:create(nil))", "KTPolygonShape"},
        {"tolua.type(KTGraySprite:create('image.png', KTRect(0, 0, 4, 4)))", "KTGraySprite"},
        {"tolua.type(KTGraySprite:create())", "KTGraySprite"},
        {"tostring(KTGraySprite:create('missing.png'))", "nil"},
    };
    for (const Expectation& row : rows)
        EXPECT_EQ(eval(row.expression), row.expected) << row.expression;
}

// These setters choose their form by the arguments: two numbers, or one KTPoint or KTSize.
TEST_F(FilterBindingTest, AnchorPointAndContentSizeTakeTwoNumbersOrOneValue)
{
    png("image.png", 8, 8);
    const std::vector<Expectation> rows = {
        {"n = KTNode:create(); n:setAnchorPoint(0.5, 0.25); n:getAnchorPoint().x .. ' ' .. n:getAnchorPoint().y",
         "0.5 0.25"},
        {"n = KTNode:create(); n:setAnchorPoint(KTPoint(0.5, 0.25)); n:getAnchorPoint().y", "0.25"},
        {"s = KTSprite:create('image.png'); s:setContentSize(100, 50); "
         "s:getContentSize().width .. ' ' .. s:getContentSize().height",
         "100 50"},
        {"s = KTSprite:create('image.png'); s:setContentSize(KTSize(3, 4)); s:getContentSize().height", "4"},
    };
    for (const Expectation& row : rows)
        EXPECT_EQ(eval(row.expression), row.expected) << row.expression;
    // A single number is neither a pair nor a point, and the three numbers in the next check are
    // one too many.
    EXPECT_TRUE(mentions(errorOf("KTNode:create():setAnchorPoint(0.5)"), "error in function 'setAnchorPoint'."));
    EXPECT_TRUE(mentions(errorOf("KTNode:create():setContentSize(1, 2, 3)"), "error in function 'setContentSize'."));
    // KTScale9Sprite does not accept the two-number form that KTSprite takes above; it refuses the
    // pair.
    EXPECT_TRUE(mentions(errorOf("KTScale9Sprite:create():setContentSize(100, 50)"),
                         "error in function 'setContentSize'."));
    // Passing the class is what a colon call would do, and isIOS64bit refuses it.
    EXPECT_TRUE(mentions(errorOf("KTApplication.isIOS64bit(KTApplication)"), "error in function 'isIOS64bit'."));
    // The two numbers are valid here, so the call gets past the argument check and fails on the
    // nil self instead.
    EXPECT_TRUE(mentions(errorOf("KTNode.setAnchorPoint(nil, 1, 2)"), "invalid 'self' in function 'setAnchorPoint'"));
}

TEST_F(FilterBindingTest, GridEffectsMoveTheirCentre)
{
    // All three effects start with their centre at (0, 0), so the values read below can only come
    // from setPosition. Lens and twirl use the two-number form, ripple the KTPoint form.
    run("lens = KTLens3D:create(1, KTSize(4, 4), KTPoint(0, 0), 10); lens:setPosition(240, 160); "
        "ripple = KTRipple3D:create(1, KTSize(4, 4), KTPoint(0, 0), 10, 2, 3); ripple:setPosition(KTPoint(12, 34)); "
        "twirl = KTTwirl:create(1, KTSize(4, 4), KTPoint(0, 0), 2, 3); twirl:setPosition(5, 6)");
    // Read from the C++ objects themselves. No pool is drained between the script and these lines,
    // so the effects it created are still alive.
    EXPECT_EQ(objectNamed<KTLens3D>("lens")->getPosition().x, 240);
    EXPECT_EQ(objectNamed<KTLens3D>("lens")->getPosition().y, 160);
    EXPECT_EQ(objectNamed<KTRipple3D>("ripple")->getPosition().y, 34);
    EXPECT_EQ(objectNamed<KTTwirl>("twirl")->getPosition().x, 5);
    EXPECT_TRUE(mentions(errorOf("lens:setPosition(1)"), "error in function 'setPosition'."));
}

TEST_F(FilterBindingTest, TheManualModuleSkipsClassesThatAreNotRegistered)
{
    // A separate, bare state is needed because the fixture's own state already has the engine
    // classes registered.
    lua_State* other = luaL_newstate();
    lua_newtable(other);
    // Classes are looked up in the registry by name, so this empty table is all it takes for
    // KTNode to count as registered; no other engine class is present.
    lua_setfield(other, LUA_REGISTRYINDEX, "KTNode");
    EXPECT_EQ(tolua_KiteManual_open(other), 0);
    // Opening the module must leave the stack as it found it, also when it skips classes.
    EXPECT_EQ(lua_gettop(other), 0);
    lua_getfield(other, LUA_REGISTRYINDEX, "KTNode");
    lua_getfield(other, -1, "setAnchorPoint");
    // Skipping the absent classes must not stop the module from adding its functions to the one
    // that is there.
    EXPECT_TRUE(lua_isfunction(other, -1));
    lua_close(other);
}

} // namespace
} // namespace kite::test
