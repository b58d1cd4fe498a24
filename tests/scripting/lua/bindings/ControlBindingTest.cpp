// The extension controls from scripts: the control events reaching Lua
// functions (one per event value), the constants, the colour helpers and
// their value types, the factories' overloads and argument errors, the
// edit box's listener, and a button pressed through the GL view and drawn.

#include "DirectorBindingTest.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/director/KTEGLViewProtocol.h"
#include "support/ImageWriters.h"
#include "support/ScratchFolder.h"

#include <png.h>

namespace kite::test {

// Exercises the extension controls from Lua and, in the last test, through real view touches and
// pixels read back. Each test starts with a scratch folder as the only search path, holding one
// white image from which sliders, switches and sprites are built. Most checks are table rows run
// through eval or errorOf, while the handler tests collect their calls in a Lua global table that
// later steps of the same test read or reset. The file utilities are shared, so the teardown drops
// them before the director fixture ends.
class ControlBindingTest : public DirectorBindingTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, since it prepares the engine side on which the rest of the
        // setup builds.
        DirectorBindingTest::SetUp();
        KTFileUtils::sharedFileUtils()->setSearchPaths({folder.path() + "/"});
        // Eight by eight pixels of four channels, all 255: opaque white, so a tint shows up as
        // exactly its own colour.
        Pixels white{8, 8, 4, std::vector<unsigned char>(8 * 8 * 4, 255)};
        writeFile(folder.file("white.png"), writePng(white, PNG_FORMAT_RGBA));
    }
    void TearDown() override
    {
        // Without this the search path into this test's folder would stay in the shared object
        // after the test.
        KTFileUtils::purgeFileUtils();
        DirectorBindingTest::TearDown();
    }

    /// One touch of id 1 at a view point (origin top left, y down).
    void touch(void (KTEGLViewProtocol::*phase)(int, int[], float[], float[]), float x, float y)
    {
        // The id is the same for every phase, so an end call is matched to the begin call before
        // it.
        int ids[] = {1};
        float xs[] = {x};
        float ys[] = {y};
        (view.*phase)(1, ids, xs, ys);
    }

    // A member, so it exists before SetUp asks for its path; each test gets a new fixture and with
    // it a new folder.
    ScratchFolder folder;
};

TEST_F(ControlBindingTest, AFunctionAttachedToAnEventValueRunsWithAnEmptyNameAndTheControl)
{
    // The name arrives as an empty string, which leaves two colons side by side in the expected
    // text. The sender is the very object the script holds, so it compares equal to the global
    // button.
    run("button = KTControlButton:create('OK', 'Helvetica', 12) calls = {}\n"
        "f = function(name, sender) calls[#calls + 1] = 'f:' .. name .. ':' .. tolua.type(sender) .. ':' .. "
        "tostring(sender == button) end\n"
        "button:addHandleOfControlEvent(f, KTControlEventTouchUpInside)\n"
        "button:sendActionsForControlEvents(KTControlEventTouchUpInside)");
    EXPECT_EQ("f::KTControlButton:true", eval("table.concat(calls, ' ')"));
    // Handlers are kept per exact value, and sending splits a mask into its single events: 33 goes
    // out as 1 and 32. The handler on 32 runs once, while the one stored under 33 matches neither
    // part. The function attached earlier to KTControlEventTouchUpInside is silent because that
    // constant is 32 and the new handler took its place.
    run("calls = {} button:addHandleOfControlEvent(function() calls[#calls + 1] = 'g' end, 32)\n"
        "button:addHandleOfControlEvent(function() calls[#calls + 1] = 'both' end, 33)\n"
        "button:sendActionsForControlEvents(33)");
    EXPECT_EQ("g", eval("table.concat(calls, ' ')")) << "the second replaces the first; 33 is never sent";
    // Removal goes by exact value too, so taking away 33 leaves the handler on 32 in place.
    run("calls = {} button:removeHandleOfControlEvent(33) button:sendActionsForControlEvents(32)");
    EXPECT_EQ("g", eval("table.concat(calls, ' ')"));
}

TEST_F(ControlBindingTest, ConstantsValuesAndFactories)
{
    // Margins drop their fraction: 10.9 gives 10. The union spans x 0 to 25 and y 0 to 15. A
    // colour that was read is a copy, so setting c.r to 9 leaves the button's 1. The slider stores
    // single precision, where 0.1 changes, and the stepper double precision, where it does not;
    // 0.25 is exact in both. "33abcname0" is the length 3.9 cut to 3, return type 3, the two texts
    // and a keyboard height of 0.
    const Expectation cases[] = {
        {"KTControlEventValueChanged", "256"},
        {"KTControlStateSelected", "8"},
        {"kKeyboardReturnTypeSend", "2"},
        {"kEditBoxInputFlagPassword", "0"},
        {"local b = KTControlButton:create() b:setMargins(10.9, 3.2); b:getHorizontalOrigin() .. ',' .. b:getVerticalMargin()",
         "10,3"},
        {"local r = KTControlUtils:KTRectUnion(KTRect(0, 10, 5, 5), KTRect(20, 0, 5, 5)); "
         "r.origin.x .. ',' .. r.origin.y .. ',' .. r.size.width .. ',' .. r.size.height",
         "0,0,25,15"},
        {"tolua.type(KTControlButton:create(KTScale9Sprite:create()))", "KTControlButton"},
        {"tolua.type(KTControlButton:create(KTLabelTTF:create('a', 'Helvetica', 12), KTScale9Sprite:create()))",
         "KTControlButton"},
        {"KTControlButton:create(KTNode:create(), KTScale9Sprite:create())", "nil"},
        {"tolua.type(KTControlButton:create('t', 'Helvetica', 12):getTitleLabel())", "KTLabelTTF"},
        {"local b = KTControlButton:create() b:setTitleColorForState(ktc3(1, 2, 3), KTControlStateHighlighted) "
         "local c = b:getTitleColorForState(KTControlStateHighlighted) c.r = 9; "
         "b:getTitleColorForState(KTControlStateHighlighted).r",
         "1"},
        {"tolua.type(KTControlSlider:create('white.png', 'white.png', 'white.png'))", "KTControlSlider"},
        {"local s = KTControlSlider:create('white.png', 'white.png', 'white.png') s:setValue(0.1); "
         "s:getValue() == 0.1",
         "false"},
        {"local s = KTControlStepper:create(KTSprite:create('white.png'), KTSprite:create('white.png')) "
         "s:setValue(0.1); s:getValue() == 0.1",
         "true"},
        {"local k = KTControlPotentiometer:create('white.png', 'white.png', 'white.png') k:setValue(0.25); k:getValue()",
         "0.25"},
        {"local w = KTControlSwitch:create(KTSprite:create('white.png'), KTSprite:create('white.png'), "
         "KTSprite:create('white.png'), KTSprite:create('white.png')) w:setOn(false) w:setOn(true, false); "
         "tostring(w:isOn()) .. ',' .. tostring(w:hasMoved())",
         "true,false"},
        {"tolua.type(KTEditBox:create(KTSize(40, 10), nil))", "KTEditBox"},
        {"local e = KTEditBox:create(KTSize(40, 10), KTScale9Sprite:create()) e:setMaxLength(3.9) "
         "e:setReturnType(kKeyboardReturnTypeSearch) e:setText('abc') e:setPlaceHolder('name'); "
         "e:getMaxLength() .. e:getReturnType() .. e:getText() .. e:getPlaceHolder() .. e:getKeyBoardHeight()",
         "33abcname0"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
}

TEST_F(ControlBindingTest, ArgumentErrors)
{
    // A colon call passes the object or class as argument 1, so the first written argument is
    // reported as #2. A missing argument shows as '[no object]', unlike an explicit nil: the edit
    // box accepts nil as its background but not its absence.
    const Expectation cases[] = {
        {"KTEditBox:create(KTSize(1, 1), nil):addEditBoxEventListener(nil)",
         "error in function 'addEditBoxEventListener'.\n     argument #2 is 'nil'; 'value' expected.\n"},
        {"KTControlButton:create():addHandleOfControlEvent(nil, 32)",
         "error in function 'addHandleOfControlEvent'.\n     argument #2 is 'nil'; 'value' expected.\n"},
        {"KTControlUtils:HSVfromRGB(nil)",
         "error in function 'HSVfromRGB'.\n     argument #2 is 'nil'; 'value' expected.\n"},
        {"KTControlButton:create('t', 'Helvetica')",
         "error in function 'create'.\n     argument #4 is '[no object]'; 'number' expected.\n"},
        {"KTEditBox:create(KTSize(1, 1))",
         "error in function 'create'.\n     argument #3 is '[no object]'; 'KTScale9Sprite' expected.\n"},
        {"KTControl.setKeypadEnabled", "nil"},
    };
    for (const Expectation& c : cases) {
        // The row expecting "nil" reads a field and raises nothing. A bare field read is not a Lua
        // statement either, so errorOf would report a syntax error; eval puts a return before it.
        if (std::string(c.expected) == "nil")
            EXPECT_EQ("nil", eval(c.expression)) << "a control is a node, not a layer";
        else
            EXPECT_EQ(c.expected, errorOf(c.expression)) << c.expression;
    }
}

TEST_F(ControlBindingTest, AButtonPressedThroughTheViewRunsItsHandlerAndIsDrawn)
{
    // The empty title leaves the background visible at the centre, where the pixel is read later.
    // The white image tinted with (0, 0, 255) is drawn as pure blue.
    run("local scene = KTScene:create()\n"
        "local bg = KTScale9Sprite:create('white.png') bg:setColor(ktc3(0, 0, 255))\n"
        "button = KTControlButton:create(KTLabelTTF:create('', 'Helvetica', 12), bg)\n"
        "button:setPreferredSize(KTSize(40, 30)) button:setPosition(KTPoint(32, 32)) scene:addChild(button)\n"
        "heard = {} button:addHandleOfControlEvent(function(name, sender) heard[#heard + 1] = 'up' end,"
        " KTControlEventTouchUpInside)\n"
        "button:addHandleOfControlEvent(function() heard[#heard + 1] = 'down' end, KTControlEventTouchDown)\n"
        "KTDirector:sharedDirector():runWithScene(scene)");
    // The scene has to become the running one before touches can reach its button.
    frames(1);
    // (32, 32) from the bottom is (32, 288) from the top of the 320-point view.
    touch(&KTEGLViewProtocol::handleTouchesBegin, 32, 288);
    // (35, 285) from the top is (35, 35) from the bottom, still within the button, so the release
    // counts as inside although the finger moved.
    touch(&KTEGLViewProtocol::handleTouchesEnd, 35, 285);
    EXPECT_EQ("down up", eval("table.concat(heard, ' ')"));
    // This is (100, 310) from the bottom, right of and above the button, so neither handler may
    // add to the list.
    touch(&KTEGLViewProtocol::handleTouchesBegin, 100, 10);
    touch(&KTEGLViewProtocol::handleTouchesEnd, 100, 10);
    EXPECT_EQ("down up", eval("table.concat(heard, ' ')")) << "a touch elsewhere";
    // Draws the scene again after the touches, so that the pixels read next show the released
    // button.
    frames(1);
    // The button spans 12..52 by 17..47.
    const GLImage image = GLTestContext::shared()->readPixels();
    EXPECT_TRUE(pixelNear(image, 32, 32, {0, 0, 255, 255}, 2)) << "the button's background";
    // Left of 12 and below 17, so only the opaque black background is there.
    EXPECT_TRUE(pixelNear(image, 5, 5, {0, 0, 0, 255}, 1)) << "outside the button";
}

} // namespace kite::test
