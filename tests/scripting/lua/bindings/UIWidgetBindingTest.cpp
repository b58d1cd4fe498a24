// The ui widgets from scripts: the studio and ui module's constants and
// argument errors, widget, container and parameter behaviour through the
// bindings, the listener functions of the hand-written module, widgets made
// by new without init, and a touch group tapped through the GL view.

#include "DirectorBindingTest.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/director/KTEGLViewProtocol.h"
#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/gui/ListView.h"
#include "kite/gui/TextField.h"
#include "kite/scripting/lua/bindings/tolua_kite_support.h"
#include "support/ImageWriters.h"
#include "support/ScratchFolder.h"

#include <png.h>
#include <tolua++.h>

#include <algorithm>
#include <array>

namespace kite::test {

// Adds to the director fixture a scratch folder with two single-coloured images and a tap helper
// in scene coordinates. The folder is a member, so it still exists while TearDown runs.
class UIWidgetBindingTest : public DirectorBindingTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first; after it the scratch folder becomes the search path, so
        // scripts can name red.png and green.png without a directory.
        DirectorBindingTest::SetUp();
        KTFileUtils::sharedFileUtils()->setSearchPaths({folder.path() + "/"});
        writeImage("red.png", 20, 20, {255, 0, 0, 255});
        writeImage("green.png", 40, 10, {0, 255, 0, 255});
    }
    void TearDown() override
    {
        // Drops the file utilities along with their search path into this test's folder, so that
        // the next test starts with a new instance.
        KTFileUtils::purgeFileUtils();
        DirectorBindingTest::TearDown();
    }

    void writeImage(const std::string& name, int width, int height, const std::array<unsigned char, 4>& rgba)
    {
        // Four bytes per texel, so the 20 x 20 image takes 1600 bytes. Casting the width first
        // makes the whole product a size_t.
        Pixels image{width, height, 4, Bytes(size_t(width) * height * 4)};
        // The buffer's size is a multiple of four, so each step lands on the start of a texel and
        // the copy never runs past the end.
        for (size_t i = 0; i < image.data.size(); i += 4)
            std::copy(rgba.begin(), rgba.end(), image.data.begin() + static_cast<std::ptrdiff_t>(i));
        writeFile(folder.file(name), writePng(image, PNG_FORMAT_RGBA));
    }

    /// One touch of id 1 at a view point (origin top left, y down).
    void touch(void (KTEGLViewProtocol::*phase)(int, int[], float[], float[]), float x, float y)
    {
        // The view takes parallel arrays with a count. Using the same id in both phases is what
        // ties an end to its begin.
        int ids[] = {1};
        float xs[] = {x};
        float ys[] = {y};
        (view.*phase)(1, ids, xs, ys);
    }

    /// A tap at a point given from the bottom left of the 480 x 320 view.
    void tap(float x, float y)
    {
        // The view measures y downwards from the top, so a tap at y 30 is sent as 290. Begin and
        // end hit the same point with no move between them.
        touch(&KTEGLViewProtocol::handleTouchesBegin, x, 320 - y);
        touch(&KTEGLViewProtocol::handleTouchesEnd, x, 320 - y);
    }

    ScratchFolder folder;
};

TEST_F(UIWidgetBindingTest, ConstantsAndArgumentErrors)
{
    // These are samples from different groups of constants, including a negative one; scripts read
    // them as plain globals.
    const Expectation values[] = {
        {"TOUCH_EVENT_ENDED", "2"},
        {"BRIGHT_NONE", "-1"},
        {"RELATIVE_LOCATION_BELOW_RIGHTALIGN", "21"},
        {"LISTVIEW_GRAVITY_CENTER_VERTICAL", "5"},
        {"SCROLLVIEW_EVENT_BOUNCE_RIGHT", "8"},
        {"LAYOUT_PARAMETER_RELATIVE", "2"},
        {"UI_TEX_TYPE_PLIST", "1"},
    };
    for (const Expectation& c : values)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
    // Argument numbers count self as #1, so the tag given to removeChildByTag is #2 and the
    // missing flag is #3. '[no object]' as the actual type means an argument was left out; as the
    // expected type it means there was one too many. For addChild and setBackGroundColor the
    // message is that of the form without the extra argument.
    const Expectation errors[] = {
        {"Widget.create()", "error in function 'create'.\n     argument #1 is '[no object]'; 'Widget' expected.\n"},
        {"Widget:create():removeChildByTag(3)",
         "error in function 'removeChildByTag'.\n     argument #3 is '[no object]'; 'boolean' expected.\n"},
        {"Widget.isTouchEnabled(5)",
         "error in function 'isTouchEnabled'.\n     argument #1 is 'number'; 'const Widget' expected.\n"},
        {"Widget:create():addChild(Widget:create(), 'x')",
         "error in function 'addChild'.\n     argument #3 is 'string'; '[no object]' expected.\n"},
        {"Layout:create():setBackGroundColor(ktc3(1, 2, 3), 5)",
         "error in function 'setBackGroundColor'.\n     argument #3 is 'number'; '[no object]' expected.\n"},
        {"Button:create():loadTextures('a', 'b')",
         "error in function 'loadTextures'.\n     argument #4 is '[no object]'; 'string' expected.\n"},
        {"TextField:create():setTouchSize(nil)",
         "error in function 'setTouchSize'.\n     argument #2 is 'nil'; 'value' expected.\n"},
        {"LinearLayoutParameter:create():setGravity('top')",
         "error in function 'setGravity'.\n     argument #2 is 'string'; 'number' expected.\n"},
        {"LayoutParameter:create():setMargin('x')",
         "error in function 'setMargin'.\n     argument #2 is 'string'; 'table' expected.\n"},
        {"Widget:create():addTouchEventListener(nil)",
         "error in function 'addTouchEventListener'.\n     argument #2 is 'nil'; '[not function]' expected.\n"},
        {"ScrollView:create():scrollToBottom(1)",
         "error in function 'scrollToBottom'.\n     argument #3 is '[no object]'; 'boolean' expected.\n"},
        {"Label:create():setTextHorizontalAlignment('center')",
         "error in function 'setTextHorizontalAlignment'.\n     argument #2 is 'string'; 'number' expected.\n"},
        {"Label:create():setTextVerticalAlignment(nil)",
         "error in function 'setTextVerticalAlignment'.\n     argument #2 is 'nil'; 'number' expected.\n"},
        {"TextField:create():setTextHorizontalAlignment({})",
         "error in function 'setTextHorizontalAlignment'.\n     argument #2 is 'table'; 'number' expected.\n"},
    };
    for (const Expectation& c : errors)
        EXPECT_EQ(c.expected, errorOf(c.expression)) << c.expression;
}

// Each case builds its own widgets in locals, so the order is free. Several pin down limits that
// differ between widgets: a slider pulls 150 and -5 into range as 100 and 0, whereas a loading bar
// ignores both and keeps its 30. Layout opacities wrap like a byte: 300 becomes 300 - 256 = 44,
// and 256 becomes 0.
TEST_F(UIWidgetBindingTest, WidgetsThroughTheBindings)
{
    // Some answers are easy to misread. Three euro signs have string length 9 because bytes are
    // counted. setText on a text field returns the full argument, although only 'hel' is stored.
    // The inner container size is read before it is set, yet shows the new value, so the script
    // holds a live reference; its width stays at the view's 100 when 10 is asked for. An item not
    // in the list has index 4294967295, an unsigned -1.
    const Expectation cases[] = {
        {"local w = Widget:create() w:setOpacity(300); w:getOpacity()", "44"},
        {"local l = Layout:create() l:setBackGroundColorOpacity(256); l:getBackGroundColorOpacity()", "0"},
        {"local root = Widget:create() local a = Widget:create() local b = Button:create() b:setName('deep') "
         "a:addChild(b) root:addChild(a); tolua.type(UIHelper:seekWidgetByName(root, 'deep')) .. ',' .. "
         "tostring(root:getChildByName('deep'))",
         "Button,nil"},
        {"local l = Layout:create() local b = Button:create() l:addChild(b) local c = l:clone(); "
         "tolua.type(c) .. ',' .. tolua.type(c:getChildren():objectAtIndex(0)) .. ',' .. "
         "tostring(c:getChildren():objectAtIndex(0) ~= b)",
         "Layout,Button,true"},
        {"local w = ListView:create() w:setPosition(3, 4); w:getPositionX() .. ',' .. w:getPositionY()", "3,4"},
        {"local w = Widget:create() w:setPosition(ktp(5, 6)); w:getPositionX()", "5"},
        {"Label:create():setText('x')", "x"},
        {"local l = Label:create(); l:setText('hi'); l:setTextAreaSize(KTSize(100, 40)); "
         "l:getTextAreaSize().width .. ',' .. l:getTextAreaSize().height",
         "100,40"},
        {"select('#', LabelBMFont:create():setText('x'))", "0"},
        {"local l = Label:create() l:setText('\\226\\130\\172\\226\\130\\172\\226\\130\\172'); l:getStringLength()",
         "9"},
        {"local s = Slider:create() s:setPercent(150) local a = s:getPercent() s:setPercent(-5); a .. ',' .. "
         "s:getPercent()",
         "100,0"},
        {"local b = LoadingBar:create() b:loadTexture('green.png') b:setPercent(30) b:setPercent(150) "
         "b:setPercent(-5); b:getPercent()",
         "30"},
        // The alignments are the core module's constants, kept within their values.
        {"local l = Label:create() l:setTextHorizontalAlignment(kKTTextAlignmentCenter) "
         "l:setTextVerticalAlignment(kKTVerticalTextAlignmentBottom); "
         "l:getTextHorizontalAlignment() .. ',' .. l:getTextVerticalAlignment()",
         "1,2"},
        {"local l = Label:create() l:setTextHorizontalAlignment(7) l:setTextVerticalAlignment(-1); "
         "l:getTextHorizontalAlignment() .. ',' .. l:getTextVerticalAlignment()",
         "2,0"},
        {"local t = TextField:create() t:setMaxLengthEnabled(true) t:setMaxLength(3); t:setText('hello') .. ',' .. "
         "t:getStringValue()",
         "hello,hel"},
        {"local t = LabelAtlas:create(); table.concat({t:setProperty('12', 'map.png', 20, 30, '0')}, ',')",
         "12,map.png,0"},
        {"local v = ScrollView:create() v:setSize(KTSize(100, 100)) local w = Widget:create() v:addChild(w); "
         "v:getChildrenCount() .. ',' .. v:getInnerContainer():getChildrenCount()",
         "1,1"},
        {"local v = ScrollView:create() v:setSize(KTSize(100, 100)) local s = v:getInnerContainerSize() "
         "v:setInnerContainerSize(KTSizeMake(10, 500)); s.width .. ',' .. s.height",
         "100,500"},
        {"local v = ListView:create() v:pushBackCustomItem(Widget:create()); "
         "string.format('%d', v:getIndex(Widget:create())) .. ',' .. tostring(v:getItem(-1)) .. ',' .. "
         "tostring(v:getItem(1))",
         "4294967295,nil,nil"},
        {"local p = PageView:create() p:setLayoutType(LAYOUT_RELATIVE); tostring(p:getPage(-1)) .. ',' .. "
         "p:getLayoutType()",
         "nil,0"},
        {"local v = ScrollView:create(); type(v.__UIScrollInterface__) .. ',' .. tolua.type(v.__UIScrollInterface__) "
         ".. ',' .. tostring(getmetatable(v.__UIScrollInterface__).scrollToTop)",
         "userdata,UIScrollInterface,nil"},
        {"local p = LayoutParameter:create() p:setMargin({left = 5}) local m = p:getMargin(); "
         "m.left .. ',' .. m.top .. ',' .. m.right .. ',' .. m.bottom",
         "5,0,0,0"},
        {"local p = UIRelativeLayoutParameter:create() p:setAlign(RELATIVE_CENTER_IN_PARENT) "
         "local w = Widget:create() w:setLayoutParameter(p) local q = w:getLayoutParameter(LAYOUT_PARAMETER_RELATIVE); "
         "tolua.type(q) .. ',' .. q:getAlign() .. ',' .. q:getLayoutType()",
         "UIRelativeLayoutParameter,5,2"},
        {"local p = UIRelativeLayoutParameter:create() p:setRelativeName('a') p:setRelativeName(nil); "
         "'[' .. p:getRelativeName() .. ']'",
         "[]"},
        {"local l = Layout:create() l:setLayoutType(LAYOUT_LINEAR_VERTICAL) local w = Widget:create() l:addChild(w); "
         "tolua.type(w:getLayoutParameter(LAYOUT_PARAMETER_LINEAR))",
         "LinearLayoutParameter"},
        {"local g = TouchGroup:create() local w = Widget:create() w:setName('x') g:addWidget(w); "
         "tostring(w:getParent() == g:getRootWidget()) .. ',' .. tostring(g:getWidgetByName('x') == w)",
         "true,true"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
}

// A scroll view's class chain holds a variable, so its lookups go through
// the runtime's index event, which keeps the methods it found: a class
// changed afterwards is seen at once, a field of one object's own (assigned
// or given as a peer, also as the first peer of its class) comes before
// them for that object only, variables are still read through their
// getters, and a lookup made through the event for an object of another
// class keeps nothing for the scroll view.
TEST_F(UIWidgetBindingTest, LookupsThroughTheIndexEventFollowClassChanges)
{
    // The first call makes the runtime keep setPosition, so the replacement on the next line meets
    // a method that was already found.
    run("lv = ListView:create() lv:setPosition(1, 2)");
    // The replacement only records x and does not move anything. That is why the position still
    // reads 1 while moved is 7.
    run("Widget.setPosition = function(self, x) moved = x end lv:setPosition(7, 8)");
    EXPECT_EQ("7,1", eval("moved .. ',' .. lv:getPositionX()"));
    // tolua.getcfunction hands back the bound function, and assigning it undoes the override. The
    // list view moves again, which shows that the Lua replacement was not kept either.
    run("Widget.setPosition = tolua.getcfunction(Widget, 'setPosition') lv:setPosition(3, 4)");
    EXPECT_EQ("3", eval("lv:getPositionX()"));
    // Read twice, because the second read could be answered from something kept by the first; both
    // must go through the getter.
    EXPECT_EQ("userdata,userdata", eval("type(lv.__UIScrollInterface__) .. ',' .. type(lv.__UIScrollInterface__)"));
    // The method is called once before the peer is set, so the peer's field has to win over a
    // method already kept for the class. A new scroll view without a peer must still get the
    // class's own answer, 0.
    run("sv = ScrollView:create() sv:getChildrenCount() "
        "tolua.setpeer(sv, {getChildrenCount = function() return 'own' end})");
    EXPECT_EQ("own,0", eval("sv:getChildrenCount() .. ',' .. ScrollView:create():getChildrenCount()"));
    // Calling getItem on another list first gets the class method kept; the field then assigned to
    // lv must hide it for lv alone. The other list is empty, so its item 0 is nil.
    run("other = ListView:create() other:getItem(0) lv.getItem = function() return 'mine' end");
    EXPECT_EQ("mine,nil,UIScrollInterface",
              eval("lv:getItem(0) .. ',' .. tostring(other:getItem(0)) .. ',' .. tolua.type(lv.__UIScrollInterface__)"));
    // Takes the index handler out of the metatable so that it can be called directly with an
    // object of a different class.
    run("sv = ScrollView:create() index = getmetatable(sv).__index");
    // ScrollView has its own getChildrenCount, distinct from Widget's, so a Widget lookup stored
    // in the wrong place would show up as the wrong function.
    const char* const lookups = "tostring(index(Widget:create(), 'getChildrenCount') == Widget.getChildrenCount) "
                                ".. ',' .. tostring(sv.getChildrenCount == ScrollView.getChildrenCount "
                                "and sv.getChildrenCount ~= Widget.getChildrenCount)";
    EXPECT_EQ("true,true", eval(lookups));
    // The second pass repeats the lookups once the first has had its chance to keep results, and
    // must give the same answer.
    EXPECT_EQ("true,true", eval(lookups));
}

// A button's chain walks tables (Button, Widget, KTNode and on), so its
// lookups go to one flat table of what the chain holds, filled by the
// lookups themselves: a change at any depth of the chain (by a script or by
// a module registering later) is seen at once below it and not above it,
// the class tables keep only their own functions, and an object's own field
// still comes first, for that object only.
TEST_F(UIWidgetBindingTest, FlatLookupsFollowTheClassChain)
{
    // These calls fill the flat tables before any class changes. The tags 3 and 4 differ so that a
    // later answer shows whether the bound getTag runs and on which object.
    run("b = Button:create() node = KTNode:create() b:getTag() b:getPositionX() node:getTag() "
        "b:setTag(3) node:setTag(4)");
    // The cases build on each other. KTNode's override reaches both objects, Widget's only the
    // button; resetting KTNode then brings back the node's 4 while the button keeps 'widget'. The
    // first case looks up absent and finds nothing, so the later case that adds it to KTNode
    // proves that a miss is not remembered. Its rawget shows that an inherited method is not
    // copied into the class table.
    const Expectation cases[] = {
        {"tostring(rawget(getmetatable(b), 'getTag')) .. ',' .. tostring(b.absent)", "nil,nil"},
        {"KTNode.getTag = function(self) return 'node' end; b:getTag() .. ',' .. node:getTag()", "node,node"},
        {"Widget.getTag = function(self) return 'widget' end; b:getTag() .. ',' .. node:getTag()", "widget,node"},
        {"tolua.resetcfunction(KTNode, 'getTag'); b:getTag() .. ',' .. node:getTag()", "widget,4"},
        {"function KTNode:absent() return 'added' end; b:absent() .. ',' .. Button:absent()", "added,added"},
        {"Button.getTag(b) .. ',' .. tostring(Button.getTag == Widget.getTag)", "widget,true"},
        // A peer of a base class's object, then of a button.
        {"local w = Widget:create() w.own = 1; b:getPositionX() .. ',' .. w.own", "0,1"},
        {"b.getPositionX = function() return 'own' end; b:getPositionX() .. ',' .. Button:create():getPositionX()",
         "own,0"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;

    // The failed lookup comes first on purpose: once the method is registered below, this same
    // object has to find it despite the earlier miss.
    EXPECT_EQ("attempt to call method 'later' (a nil value)", errorOf("other = Button:create() other:later()"));
    // A lambda without captures converts to a Lua C function; the 1 it returns is the number of
    // results left on the stack.
    static const bindings::MethodEntry later[] = {
        {"later", [](lua_State* S) { lua_pushstring(S, "later"); return 1; }}};
    // Registers from C++ into a base class after buttons exist, which must refresh the lookups
    // below Widget just as a script's assignment does.
    bindings::registerMethodsInto(L, "Widget", later);
    EXPECT_EQ("later,later", eval("other:later() .. ',' .. b:later()"));
}

// Objects that a bound method pushes again come back as the userdata they
// had, with their fields, many at a time; the objects that died leave
// nothing behind for the objects made after them.
TEST_F(UIWidgetBindingTest, ObjectsPushedAgainKeepTheirUserdata)
{
    // Each widget gets a Lua field holding its own index. The field belongs to the userdata's
    // side, so it is lost or wrong if a push creates new userdata or finds another object's.
    const char* const fill = "items = {} for i = 1, 600 do items[i] = Widget:create() lv:pushBackCustomItem(items[i]) "
                             "items[i].n = i end";
    // Script tables count from 1 and getItem from 0, hence i - 1. The second round checks that
    // reading the items once has not disturbed them.
    const char* const same = "local ok = true "
                             "for round = 1, 2 do for i = 1, 600 do local w = lv:getItem(i - 1) "
                             "ok = ok and w == items[i] and w.n == i and not tolua.isnull(w) end end; ok";
    // The retain keeps the list alive when the pools are drained below; the release at the end
    // balances it.
    run("lv = ListView:create() lv:retain()");
    run(fill);
    EXPECT_EQ("true", eval(same));
    // The widgets lose their references in turn: the list's, the script table's, then any left in
    // the pools. The collection after that clears the userdata no longer reachable.
    run("lv:removeAllItems() items = nil");
    drainPools();
    run("collectgarbage()");
    // New widgets may be given the addresses of dead ones. An entry left over for such an address
    // would return old userdata, with the wrong field or a null object, and the check would fail.
    run(fill);
    EXPECT_EQ("true", eval(same));
    run("lv:release()");
}

// Types without class table that the module still declares, and the core
// module's text alignments, which are numbers and no type of their own.
TEST_F(UIWidgetBindingTest, TypeNamesWithoutClassTable)
{
    // luaL_getmetatable pushes the registry's entry for the name, or nil if there is none. Each
    // round pops it again to keep the stack level.
    for (const char* name : {"UIRelativeAlign", "UIScrollInterface", "DisplayType", "KTInputDelegate"}) {
        luaL_getmetatable(L, name);
        EXPECT_TRUE(lua_istable(L, -1)) << name;
        lua_pop(L, 1);
    }
    for (const char* name : {"KTTextAlignment", "KTVerticalTextAlignment"}) {
        luaL_getmetatable(L, name);
        EXPECT_TRUE(lua_isnil(L, -1)) << name;
        lua_pop(L, 1);
    }
}

// The text field has no alignment getters: its text renderer shows them.
TEST_F(UIWidgetBindingTest, TextFieldAlignmentsReachItsRenderer)
{
    // The field is a global so that the C++ side can fetch it by name and inspect the object
    // behind it.
    run("tf = TextField:create() tf:setTextHorizontalAlignment(kKTTextAlignmentRight) "
        "tf:setTextVerticalAlignment(kKTVerticalTextAlignmentCenter)");
    lua_getglobal(L, "tf");
    // tolua hands out a void pointer, which carries no type to adjust from. The cast therefore
    // goes to KTObject first and from there down to the widget; a direct cast could give a wrong
    // address where the base does not come first.
    auto* field = static_cast<ui::TextField*>(static_cast<KTObject*>(tolua_tousertype(L, -1, nullptr)));
    lua_pop(L, 1);
    auto* renderer = dynamic_cast<KTLabelTTF*>(field->getVirtualRenderer());
    // A fatal check, as the lines below dereference the renderer; the dynamic cast gives null if
    // it is not a KTLabelTTF.
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(kKTTextAlignmentRight, renderer->getHorizontalAlignment());
    EXPECT_EQ(kKTVerticalTextAlignmentCenter, renderer->getVerticalAlignment());
    // A number below the range ends up as the lowest alignment, and the renderer has to receive
    // that limited value rather than -4.
    run("tf:setTextHorizontalAlignment(-4)");
    EXPECT_EQ(kKTTextAlignmentLeft, renderer->getHorizontalAlignment());
}

TEST_F(UIWidgetBindingTest, ObjectsMadeByNewAndNilArgumentsDoNothing)
{
    // Objects made by new are deleted within their chunk, so results go into locals first. An
    // uninitialised widget answers nil for its child count, not 0, even after addChild.
    // KTNode.addChild(w, ...) calls the base class's method on purpose, past the widget's own. The
    // touch group has no root widget until init is called. The last cases use initialised objects,
    // where nil arguments must leave the child count at 0.
    const Expectation cases[] = {
        {"local w = Widget:new() w:addChild(Widget:create()) w:setColor(ktc3(1, 2, 3)) w:onEnter() w:visit() "
         "KTNode.addChild(w, KTNode:create()) local n = w:getChildrenCount() w:delete(); tostring(n)",
         "nil"},
        {"local v = ScrollView:new() v:addChild(Widget:create()) local c = KTNode.getChildren(v) v:delete(); "
         "tostring(c)",
         "nil"},
        {"local t = TextField:new() t:update(0) t:setText('a') KTNode.setAnchorPoint(t, ktp(0, 0)) "
         "local s = KTNode.getContentSize(t) t:delete(); s.width",
         "0"},
        {"local g = TouchGroup:new() g:addWidget(Widget:create()) g:clear() local r = g:getRootWidget() "
         "g:init() local ok = g:getRootWidget() ~= nil g:delete(); tostring(r) .. ',' .. tostring(ok)",
         "nil,true"},
        {"local w = Widget:create() w:addChild(nil) w:removeChild(nil) w:onTouchBegan(nil, nil) "
         "w:checkChildInfo(0, nil, ktp(0, 0)); w:getChildrenCount()",
         "0"},
        {"local g = TouchGroup:create() g:addWidget(nil) g:removeWidget(nil); g:getRootWidget():getChildrenCount()",
         "0"},
        {"local w = Widget:create() w:updateSizeAndPosition() ; w:getSize().width", "0"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
}

TEST_F(UIWidgetBindingTest, ListenersReachLuaFunctions)
{
    // setInsertText only raises a flag; update turns it into an event and clears it. Two updates
    // therefore give one event 2, and insertLeft records the cleared flag.
    run("heard = {}\n"
        "tf = TextField:create()\n"
        "tf:addEventListenerTextField(function(s, e) heard[#heard + 1] = tolua.type(s) .. ':' .. e end)\n"
        "tf:setInsertText(true) tf:update(0) tf:update(0)\n"
        "insertLeft = tostring(tf:getInsertText())\n");
    EXPECT_EQ("TextField:2", eval("table.concat(heard, ' ')")) << "once, then the flag is clear";
    EXPECT_EQ("false", eval("insertLeft"));
    // Both listeners are in place before the values change, so an unchanged list proves that
    // changes made by code stay silent.
    run("cb = CheckBox:create() cb:addEventListenerCheckBox(function() heard[#heard + 1] = 'box' end)\n"
        "cb:setSelectedState(true) s = Slider:create()\n"
        "s:addEventListenerSlider(function() heard[#heard + 1] = 'slider' end) s:setPercent(20)\n");
    EXPECT_EQ("TextField:2", eval("table.concat(heard, ' ')")) << "setSelectedState and setPercent call no listener";

    // A list view takes both kinds of listener. The checks below look for each under its own key
    // in one dictionary, so the second registration must not push out the first.
    run("lv = ListView:create()\n"
        "lv:addEventListenerScrollView(function() end) lv:addEventListenerListView(function() end)");
    lua_getglobal(L, "lv");
    auto* list = static_cast<ui::ListView*>(static_cast<KTObject*>(tolua_tousertype(L, -1, nullptr)));
    // Clears the whole stack; the global lv still refers to the list's userdata.
    lua_settop(L, 0);
    // Both checks are fatal because the lookups that follow go through these pointers.
    ASSERT_NE(nullptr, list);
    ASSERT_NE(nullptr, list->getScriptObjectDict());
    EXPECT_NE(nullptr, list->getScriptObjectDict()->objectForKey("scrollViewEventListener"));
    EXPECT_NE(nullptr, list->getScriptObjectDict()->objectForKey("listViewEventListener"));
}

TEST_F(UIWidgetBindingTest, ATapOnAButtonInATouchGroupReachesItsListener)
{
    // The red buttons are 20 wide and centred on x 20 and 26, covering 10 to 30 and 16 to 36, so
    // they overlap from 16 to 30. The panel is child 0 of the root, which makes the first button
    // child 1. Every button gets a throwaway listener first: if a later one were added instead of
    // taking its place, 'replaced' would appear in heard.
    run("local scene = KTScene:create()\n"
        "local group = TouchGroup:create()\n"
        "local panel = Layout:create() panel:setSize(KTSize(64, 64)) panel:setAnchorPoint(ktp(0, 0))\n"
        "panel:setBackGroundColorType(LAYOUT_COLOR_SOLID) panel:setBackGroundColor(ktc3(0, 0, 255))\n"
        "group:addWidget(panel)\n"
        "heard = {}\n"
        "local function button(name, x)\n"
        "  local b = Button:create() b:loadTextures('red.png', 'red.png', 'red.png', UI_TEX_TYPE_LOCAL)\n"
        "  b:setTouchEnabled(true)\n"
        "  b:setPosition(ktp(x, 30))\n"
        "  b:addTouchEventListener(function() heard[#heard + 1] = 'replaced' end)\n"
        "  group:addWidget(b)\n"
        "  return b\n"
        "end\n"
        "button('first', 20) local second = button('second', 26)\n"
        "first = group:getRootWidget():getChildren():objectAtIndex(1)\n"
        "first:addTouchEventListener(function(sender, event)\n"
        "  heard[#heard + 1] = 'first:' .. tolua.type(sender) .. ':' .. event end)\n"
        "second:addTouchEventListener(function(sender, event)\n"
        "  heard[#heard + 1] = 'second:' .. tolua.type(sender) .. ':' .. event end)\n"
        "local bar = LoadingBar:create() bar:loadTexture('green.png', UI_TEX_TYPE_LOCAL) bar:setPercent(50)\n"
        "bar:setPosition(ktp(40, 55)) group:addWidget(bar)\n"
        "scene:addChild(group)\n"
        "KTDirector:sharedDirector():runWithScene(scene)");
    // The scene has to be running, with its widgets entered, before a touch can reach the group.
    frames(1);
    // x 22 lies inside both buttons, so only one of them may answer. It hears 0 for the begin and
    // 2, TOUCH_EVENT_ENDED, for the end.
    tap(22, 30);
    EXPECT_EQ("second:Button:0 second:Button:2", eval("table.concat(heard, ' ')"))
        << "the later of two overlapping buttons takes the tap";
    run("heard = {}");
    // x 12 is left of the second button's edge at 16, so the tap can only belong to the first.
    tap(12, 30);
    EXPECT_EQ("first:Button:0 first:Button:2", eval("table.concat(heard, ' ')"));
    run("heard = {}");
    // This point is on the 64 x 64 panel but below both buttons, which span y 20 to 40.
    tap(50, 10);
    EXPECT_EQ("", eval("table.concat(heard, ' ')")) << "a tap on the panel only";
    // Draws once more after the taps, so the pixels read show the buttons at rest.
    frames(1);
    const GLImage image = GLTestContext::shared()->readPixels();
    EXPECT_TRUE(pixelNear(image, 50, 10, {0, 0, 255, 255}, 2)) << "the panel's colour";
    EXPECT_TRUE(pixelNear(image, 12, 30, {255, 0, 0, 255}, 2)) << "the first button";
    // The bar is 40 wide and centred on x 40, so it spans 20 to 60, and at 50 percent only 20 to
    // 40 is drawn. x 25 is therefore green, while x 55 shows the panel behind it.
    EXPECT_TRUE(pixelNear(image, 25, 55, {0, 255, 0, 255}, 2)) << "the left half of the bar";
    EXPECT_TRUE(pixelNear(image, 55, 55, {0, 0, 255, 255}, 2)) << "the right half of the bar is cut";
}

} // namespace kite::test
