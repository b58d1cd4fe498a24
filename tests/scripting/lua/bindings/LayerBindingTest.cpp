// Layers and scenes from scripts: the overload chains of the colour and
// gradient layers, colour and opacity arguments, the multiplex, the keypad
// reaching a layer's listeners, and a colour layer drawn by the director.

#include "DirectorBindingTest.h"

namespace kite::test {

using LayerBindingTest = DirectorBindingTest;

// Drives layers and scenes from Lua and compares results, full error messages and, at the end,
// pixels. The first four tests only evaluate expressions on objects that the script has made. The
// last two hand a scene to the director and then call frames, since a scene passed to runWithScene
// is not yet running when that call returns. Objects made with run are Lua globals, and several
// tables change them row by row, so the order of the rows is part of those tests.
TEST_F(LayerBindingTest, ColourLayersPickTheirVariantByArguments)
{
    // In ktc4(1, 2, 3, 4) the fourth number is the opacity, hence the 4, and the third is blue,
    // hence the 3. Without arguments the two kinds differ: a colour layer starts at opacity 0, a
    // gradient at 255 on both ends. A gradient given no vector gets 0,-1.
    const Expectation cases[] = {
        {"local l = KTLayerColor:create(ktc4(1, 2, 3, 4), 10, 20); local s = l:getContentSize();"
         " s.width .. 'x' .. s.height .. ' ' .. l:getOpacity() .. ' ' .. l:getColor().b", "10x20 4 3"},
        // One colour: the window's size.
        {"local l = KTLayerColor:create(ktc4(9, 8, 7, 6)); local s = l:getContentSize();"
         " s.width .. 'x' .. s.height .. ' ' .. l:getColor().r", "480x320 9"},
        {"local l = KTLayerColor:create(); l:getOpacity() .. ' ' .. l:getContentSize().width", "0 480"},
        {"tolua.type(KTLayerColor:create())", "KTLayerColor"},
        {"local g = KTLayerGradient:create(ktc4(255, 0, 0, 255), ktc4(0, 0, 255, 128), ktp(1, 0));"
         " local v = g:getVector(); g:getStartColor().r .. ' ' .. g:getEndColor().b .. ' ' .. g:getEndOpacity()"
         " .. ' ' .. v.x .. ',' .. v.y", "255 255 128 1,0"},
        {"local v = KTLayerGradient:create(ktc4(0, 0, 0, 0), ktc4(0, 0, 0, 0)):getVector(); v.x .. ',' .. v.y", "0,-1"},
        {"local g = KTLayerGradient:create(); g:getStartOpacity() .. ' ' .. g:getEndOpacity()", "255 255"},
        {"tolua.type(KTScene:create()) .. ' ' .. tolua.type(KTLayer:create())", "KTScene KTLayer"},
        // A scene is a layer.
        {"local s = KTScene:create(); s:setKeypadEnabled(true); s:isKeypadEnabled()", "true"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
}

TEST_F(LayerBindingTest, ColoursAndOpacitiesFollowTheConventions)
{
    run("l = KTLayerColor:create(ktc4(0, 0, 0, 255), 5, 5) g = KTLayerGradient:create() node = KTNode:create()");
    // Opacities wrap modulo 256 instead of being clamped: 300 becomes 300 - 256 = 44, -1 becomes
    // 255 and 256 becomes 0. The size rows show that changing one side keeps the other: 7x8
    // followed by changeWidth(9) gives 9x8.
    const Expectation cases[] = {
        {"l:setOpacity(300); l:getOpacity()", "44"},
        {"g:setStartOpacity(-1); g:getStartOpacity()", "255"},
        {"g:setEndOpacity(256); g:getEndOpacity()", "0"},
        {"l:setColor(ktc3(10, 20, 30)); l:getColor().g", "20"},
        {"g:setStartColor(ktc3(1, 2, 3)); g:getStartColor().b", "3"},
        {"g:setEndColor(ktc3(4, 5, 6)); g:getEndColor().r", "4"},
        {"g:setVector(ktp(0, 1)); g:getVector().y", "1"},
        {"g:setCompressedInterpolation(false); g:isCompressedInterpolation()", "false"},
        // The colour layer never premultiplies.
        {"l:setOpacityModifyRGB(true); l:isOpacityModifyRGB()", "false"},
        {"local b = ktBlendFunc(); b.src = GL_ONE; b.dst = GL_ZERO; l:setBlendFunc(b); l:getBlendFunc().dst", "0"},
        {"l:changeWidthAndHeight(7, 8); l:changeWidth(9); local s = l:getContentSize(); s.width .. 'x' .. s.height",
         "9x8"},
        {"l:changeHeight(3); l:getContentSize().height", "3"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
}

TEST_F(LayerBindingTest, ArgumentErrors)
{
    run("l = KTLayerColor:create() g = KTLayerGradient:create() node = KTNode:create()");
    // Argument numbers count the object or class before the colon as #1. In
    // KTLayerColor:create(ktc4(1, 2, 3, 4), 10) the colour is #2 and the 10 is #3, so the missing
    // height is reported as #4. The functions called with a dot pass that first argument by hand,
    // which is how a wrong object, a wrong class or nil gets there.
    const Expectation cases[] = {
        // No variant takes a colour and one number: the error is variant (1)'s.
        {"KTLayerColor:create(ktc4(1, 2, 3, 4), 10)",
         "error in function 'create'.\n     argument #4 is '[no object]'; 'number' expected.\n"},
        {"KTLayerGradient:create(ktc4(1, 2, 3, 4))",
         "error in function 'create'.\n     argument #3 is '[no object]'; 'const ktColor4B' expected.\n"},
        // A node's colour is a constant view: refused where a colour value is taken.
        {"l:setColor(node:getColor())",
         "error in function 'setColor'.\n     argument #2 is 'const ktColor3B'; 'ktColor3B' expected.\n"},
        {"g:setStartColor(node:getColor())",
         "error in function 'setStartColor'.\n     argument #2 is 'const ktColor3B'; 'ktColor3B' expected.\n"},
        {"g:setEndColor(nil)", "error in function 'setEndColor'.\n     argument #2 is 'nil'; 'value' expected.\n"},
        {"KTLayerColor.setOpacity(node, 1)",
         "error in function 'setOpacity'.\n     argument #1 is 'KTNode'; 'KTLayerColor' expected.\n"},
        {"KTLayerColor.setColor(nil, ktc3(1, 2, 3))", "invalid 'self' in function 'setColor'"},
        // Class functions want their own class table.
        {"KTLayerGradient.create(KTLayerColor)",
         "error in function 'create'.\n     argument #1 is 'class KTLayerColor'; 'KTLayerGradient' expected.\n"},
        {"KTScene.create(KTLayer)", "error in function 'create'.\n     argument #1 is 'class KTLayer'; 'KTScene' expected.\n"},
        {"KTLayerMultiplex:create():addLayer(node)",
         "error in function 'addLayer'.\n     argument #2 is 'KTNode'; 'KTLayer' expected.\n"},
    };
    // The whole message is compared, line breaks included, so a change in the wording of the
    // binding errors shows up here.
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, errorOf(c.expression)) << c.expression;
    // The node's own setColor takes the view.
    run("node:setColor(l:getColor())");
}

TEST_F(LayerBindingTest, AMultiplexShowsOneLayerAtATime)
{
    // The multiplex starts with the layer at index 0 as its child, while the other layer in the
    // array has no parent yet.
    run("a = KTLayer:create() b = KTLayer:create() c = KTLayer:create()\n"
        "layers = KTArray:create() layers:addObject(a) layers:addObject(b)\n"
        "m = KTLayerMultiplex:createWithArray(layers)");
    // The rows form one sequence on the same multiplex. With two layers, index 2 is refused, and
    // the layer shown before stays. Once addLayer has brought in a third, the same index works. In
    // Lua, "x and y" gives y when x holds, so the row ending in getChildrenCount() yields 1 only
    // if the parent is right too. The call to switchToAndReleaseMe(0) takes the third layer out of
    // its parent, which lets the next row put it into another multiplex.
    const Expectation cases[] = {
        {"a:getParent() == m and b:getParent() == nil", "true"},
        {"m:switchTo(1); a:getParent() == nil and b:getParent() == m", "true"},
        // A negative index reaches the multiplex as 0.
        {"m:switchTo(-1); a:getParent() == m", "true"},
        // Past the end: refused, nothing changes.
        {"m:switchTo(2); a:getParent() == m", "true"},
        {"m:addLayer(c); m:switchTo(2); c:getParent() == m and m:getChildrenCount()", "1"},
        {"m:switchToAndReleaseMe(0); a:getParent() == m and c:getParent() == nil", "true"},
        {"local w = KTLayerMultiplex:createWithLayer(c); c:getParent() == w", "true"},
        {"KTLayerMultiplex:createWithLayer(nil)", "nil"},
        {"KTLayerMultiplex:createWithArray(KTArray:create())", "nil"},
        // Without layers until one is added; nil layers are refused.
        {"local e = KTLayerMultiplex:create(); e:addLayer(nil); e:switchTo(0); e:switchToAndReleaseMe(0);"
         " e:addLayer(KTLayer:create()); e:switchTo(0); e:getChildrenCount()", "1"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
}

TEST_F(LayerBindingTest, TheKeypadReachesARunningLayersListeners)
{
    // The listener writes each key to the global table keys, which is read at the end, so a key
    // that should not arrive would show up as an extra entry.
    run("d = KTDirector:sharedDirector() scene = KTScene:create() layer = KTLayer:create() keys = {}\n"
        "layer:addNodeEventListener(KEYPAD_EVENT, function(e) keys[#keys + 1] = e.name .. ':' .. e.key end)\n"
        "layer:setKeypadEnabled(true) scene:addChild(layer) d:runWithScene(scene)\n"
        "layer:setAccelerometerEnabled(true) layer:setAccelerometerInterval(0.1)");
    // The flags are already set here, although the key sent next does not reach the layer: being
    // enabled is not enough, the layer must also be running.
    EXPECT_EQ("true", eval("layer:isKeypadEnabled() and layer:isAccelerometerEnabled()"));
    // Not running yet: the layer is not registered.
    run("d:getKeypadDispatcher():dispatchKeypadMSG(kTypeBackClicked)");
    // One frame makes the scene the running one, and with it the layer starts to hear keys.
    frames(1);
    // Two keys are sent while the layer listens and a third after it was disabled in the same
    // chunk, so switching off takes effect without another frame.
    run("d:getKeypadDispatcher():dispatchKeypadMSG(kTypeBackClicked)\n"
        "d:getKeypadDispatcher():dispatchKeypadMSG(kTypeMenuClicked)\n"
        "layer:setKeypadEnabled(false) d:getKeypadDispatcher():dispatchKeypadMSG(kTypeBackClicked)");
    // Four keys were sent in all. The first came before the frame and the last after the keypad
    // was disabled, which leaves the two in the middle.
    EXPECT_EQ("clicked:back clicked:menu", eval("table.concat(keys, ' ')"));
    EXPECT_EQ("KTAccelerometer", eval("tolua.type(d:getAccelerometer())"));
    run("layer:setAccelerometerEnabled(false)");
}

TEST_F(LayerBindingTest, AColourLayerIsDrawnWhereTheScriptPutsIt)
{
    // The viewport covers the design size from the surface's corner: one
    // point per pixel under the 2D projection.
    run("d = KTDirector:sharedDirector() d:setProjection(kKTDirectorProjection2D)\n"
        "scene = KTScene:create() layer = KTLayerColor:create(ktc4(255, 0, 0, 255), 32, 64)\n"
        "layer:setColor(ktc3(0, 255, 0)) layer:setOpacity(128) scene:addChild(layer) d:runWithScene(scene)");
    // The scene must be drawn before the pixels are read back.
    frames(1);
    const GLImage image = GLTestContext::shared()->readPixels();
    // Straight alpha over opaque black: alpha ends at 128/255 * 128 + 127.
    EXPECT_TRUE(pixelNear(image, 5, 5, {0, 128, 0, 191}, 2));
    // The layer is 32 by 64, so x = 31 and y = 63 is its last pixel in the far corner. Together
    // with the check near the origin this pins both its place and its size.
    EXPECT_TRUE(pixelNear(image, 31, 63, {0, 128, 0, 191}, 2));
    // At x = 40 the point lies to the right of the layer's 32 pixels and must keep the opaque
    // black background.
    EXPECT_TRUE(pixelNear(image, 40, 5, {0, 0, 0, 255}, 1));
}

} // namespace kite::test
