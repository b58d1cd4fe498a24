// The bindings of the draw node, clipping nodes, motion streak, progress
// timer, render texture and camera, and the node's grid and camera: what
// scripts get back, and the calls refused before they reach the engine.

#include "TextureBindingTest.h"

#include "kite/core/director/KTDirector.h"

namespace kite::test {

// Feeds tables of Lua chunks to the bindings and compares the results as text. Engine objects are
// not inspected from C++ here.
class SpecialNodesTest : public TextureBindingTest
{
protected:
    // Rows run in order and share the globals set by run(), while a local stays inside its own
    // row. A failing row does not stop the later ones, and its chunk is printed with the failure.
    void expectAll(const std::vector<Expectation>& cases)
    {
        for (const Expectation& c : cases)
            EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
    }
};

TEST_F(SpecialNodesTest, ClassesAnswerThroughTheirFunctions)
{
    png("p.png", 8, 8);
    // tex and sprite are globals because many of the rows below build on them.
    run("tex = KTTextureCache:sharedTextureCache():addImage('p.png') sprite = KTSprite:createWithTexture(tex)");
    // Out-of-range values are clamped: a percentage of 140 reads back as 100, and the midpoint (2,
    // -1) as (1, 0). The numbers passed to the camera getters only fill the places of output
    // parameters: getUpXYZ(9, 9, 9) still returns 0, 1, 0 after restore(), which with the clean
    // flag spells "010false". A camera from new() is deleted by its script, one from new_local()
    // is not. The z eye value, 2^-23, equals FLT_EPSILON.
    expectAll({
        {"tolua.type(KTDrawNode:create())", "KTDrawNode"},
        {"local b = KTDrawNode:create():getBlendFunc(); b.src .. ',' .. b.dst", "1,771"},
        {"tolua.type(KTClippingNode:create())", "KTClippingNode"},
        {"local s = KTNode:create(); KTClippingNode:create(s):getStencil() == s", "true"},
        {"local c = KTClippingNode:create(KTNode:create()); c:setStencil(nil); c:getStencil()", "nil"},
        {"local c = KTClippingNode:create(); c:setAlphaThreshold(0.5); c:getAlphaThreshold()", "0.5"},
        {"KTClippingNode:createWithParams(KTRect(1, 2, 3, 4), ktc4(0, 0, 255, 255)):isInverted()", "true"},
        {"local r = KTClippingRegionNode:create(KTRect(1, 2, 3, 4)):getClippingRegion(); r.origin.y .. ',' .. r.size.width",
         "2,3"},
        {"KTClippingRegionNode:create():isClippingEnabled()", "true"},
        {"tolua.type(KTMotionStreak:create(1, -1, 10, ktc3(255, 0, 0), 'p.png'))", "KTMotionStreak"},
        {"KTMotionStreak:create(1, -1, 10, ktc3(255, 0, 0), tex):getTexture() == tex", "true"},
        {"KTMotionStreak:create(1, -1, 10, ktc3(255, 0, 0), tex):isFastMode()", "true"},
        {"local t = KTProgressTimer:create(sprite); t:getType() .. ',' .. t:getPercentage()", "0,0"},
        {"local t = KTProgressTimer:create(sprite); t:setType(kKTProgressTimerTypeBar); t:setPercentage(140); "
         "t:getType() .. ',' .. t:getPercentage()",
         "1,100"},
        {"local t = KTProgressTimer:create(sprite); t:setMidpoint(KTPoint(2, -1)); "
         "t:getMidpoint().x .. ',' .. t:getMidpoint().y",
         "1,0"},
        {"KTProgressTimer:create(sprite):getSprite() == sprite", "true"},
        {"KTNode:create():getGrid()", "nil"},
        {"local n = KTNode:create(); n:getCamera() == n:getCamera()", "true"},
        {"tolua.type(KTNode:create():getCamera())", "KTCamera"},
        {"local c = KTCamera:new(); c:setEyeXYZ(1, 2, 3); local x, y, z = c:getEyeXYZ(0, 0, 0); c:delete(); "
         "x .. y .. z",
         "123"},
        {"local c = KTCamera:new_local(); c:setCenterXYZ(4, 5, 6); c:restore(); local x, y, z = c:getUpXYZ(9, 9, 9); "
         "x .. y .. z .. tostring(c:isDirty())",
         "010false"},
        {"KTCamera:getZEye() == 2^-23", "true"},
    });
}

TEST_F(SpecialNodesTest, RenderTexturesComeInThreeSizesOfCall)
{
    // The calls take a width and height, then optionally a pixel format, then a further format. A
    // value refused in that fourth place gives nil and not a script error, so callers have to test
    // the result. The clear stencil is an integer: 2.7 is cut to 2, not rounded to 3.
    expectAll({
        {"KTRenderTexture:create(8, 4):getSprite():getTexture():getPixelsWide()", "8"},
        {"KTRenderTexture:create(8, 4, kKTTexture2DPixelFormat_RGBA4444):getSprite():getTexture():getPixelFormat()",
         "6"},
        {"tolua.type(KTRenderTexture:create(8, 4, 0, 0x88F0))", "KTRenderTexture"},
        {"KTRenderTexture:create(8, 4, 0, 0x8056)", "nil"},
        {"local r = KTRenderTexture:create(4, 4); r:setClearStencil(2.7); r:getClearStencil()", "2"},
        {"local r = KTRenderTexture:create(4, 4); r:setClearFlags(16384); r:getClearFlags()", "16384"},
        {"local r = KTRenderTexture:create(4, 4); r:setClearColor(ktc4f(0, 0.5, 1, 1)); r:getClearColor().g", "0.5"},
        {"local r = KTRenderTexture:create(4, 4); r:setAutoDraw(true); r:isAutoDraw()", "true"},
    });
}

TEST_F(SpecialNodesTest, CallsTheEngineCannotTakeAreRefused)
{
    // message is just a fragment, an argument position or a function name, that has to occur
    // somewhere in the error text.
    struct Refusal {
        const char* chunk;
        const char* message;
    };
    // These globals must be made before the table runs. Otherwise a chunk would fail on a nil
    // value, and its error would not be the one under test.
    run("sprite = KTSprite:create() node = KTDrawNode:create()");
    // The script hands drawPolygon a single point, so a count of 3 would make the engine read past
    // it; the count, argument #3, is what gets refused. A nil point allows no vertices, so even a
    // count of 1 is too many. For the factories and setSprite, nil is refused by the binding where
    // the engine needs an object.
    const Refusal refusals[] = {
        {"KTRenderTexture:create(16, 16, 0, 0, 5)", "argument #6"},
        {"node:drawPolygon(KTPoint(1, 2), 3, ktc4f(1, 0, 0, 1), 1, ktc4f(1, 0, 0, 1))", "argument #3"},
        {"node:drawPolygon(nil, 1, ktc4f(1, 0, 0, 1), 1, ktc4f(1, 0, 0, 1))", "argument #3"},
        {"KTProgressTimer:create(nil)", "create"},
        {"KTProgressTimer:create(sprite):setSprite(nil)", "setSprite"},
        {"KTClippingNode:createWithParams(nil, ktc4(0, 0, 0, 255))", "createWithParams"},
        {"KTMotionStreak:create(1, -1, 10, ktc3(255, 0, 0), nil)", "create"},
        {"KTMotionStreak:create(1, -1, 10, KTNode:create():getColor(), 'p.png')", "create"},
    };
    // The chunk runs a second time only when the check fails, to print the error it really gave.
    for (const Refusal& r : refusals)
        EXPECT_NE(errorOf(r.chunk).find(r.message), std::string::npos) << r.chunk << ": " << errorOf(r.chunk);

    // One point (or none) is as many vertices as the engine may read: it then
    // refuses the polygon itself.
    run("node:drawPolygon(KTPoint(1, 2), 1, ktc4f(1, 0, 0, 1), 1, ktc4f(1, 0, 0, 1))\n"
        "node:drawPolygon(nil, 0, ktc4f(1, 0, 0, 1), 1, ktc4f(1, 0, 0, 1))");
}

} // namespace kite::test
