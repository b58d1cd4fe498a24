// Each kind of callback the engine calls names itself in the error lines of
// the errors raised in it, also when it runs inside another callback (the
// innermost one names the error). One game raises one tagged error per kind
// and ends its director once all have been raised.

#include "player/PlayerProcess.h"
#include "support/ImageWriters.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

namespace kite::test {
namespace {

// The game's frame: a running scene with a layer, `raise(tag)` counts the
// tags raised (a handler may be called again) and raises the tag, `after(frames, f)` calls f once from a scheduled
// function some frames on (the scene runs from the second frame).
const char* const kPrelude = R"(
local director = KTDirector:sharedDirector()
local scheduler = director:getScheduler()
local scene = KTScene:create()
local layer = KTLayer:create()
scene:addChild(layer)
director:runWithScene(scene)
local seen, raised = {}, 0
local function raise(tag)
    if not seen[tag] then seen[tag] = true; raised = raised + 1 end
    error(tag)
end
local function after(frames, f)
    local entry
    entry = scheduler:scheduleScriptFunc(function()
        frames = frames - 1
        if frames > 0 then return end
        scheduler:unscheduleScriptEntry(entry)
        f()
    end, 0, false)
end
local function collide(handler)
    local world = KTPhysicsWorld:create(0, -100)
    local floor = world:createBoxBody(0, 200, 10); floor:setCollisionType(1)
    local ball = world:createCircleBody(1, 5); ball:setCollisionType(2); ball:setPosition(0, 20)
    world:addCollisionScriptListener(handler, 1, 2)
    for _ = 1, 60 do world:step(1 / 60) end
end
)";

struct LabelCase
{
    /// The error's text, unique in the game.
    const char* tag;
    /// Lua that makes the callback raise the tag once.
    const char* code;
    /// The callback kind the error line names.
    const char* kind;
};

const LabelCase kCases[] = {
    {"@scheduled", "after(1, function() raise('@scheduled') end)", "a scheduled function"},
    {"@menuitem",
     "local item = KTMenuItem:create(); item:retain()\n"
     "item:addNodeEventListener(MENU_ITEM_CLICKED_EVENT, function() raise('@menuitem') end)\n"
     "after(1, function() item:activate() end)",
     "a menu item handler"},
    {"@callfunc", "layer:runAction(KTCallFunc:create(function() raise('@callfunc') end))", "a call-func action"},
    {"@callfuncinscheduled",
     "after(3, function() layer:runAction(KTCallFunc:create(function() raise('@callfuncinscheduled') end)) end)",
     "a call-func action"},
    {"@interval",
     "local once = false\n"
     "layer:runAction(LuaCallFuncInterval:create(0.1, function()\n"
     "    if not once then once = true; raise('@interval') end\n"
     "end))",
     "a call-func interval action"},
    {"@nodeevent",
     "local node = KTNode:create()\n"
     "node:addNodeEventListener(NODE_EVENT, function(event) if event.name == 'enter' then raise('@nodeevent') end end)\n"
     "layer:addChild(node)",
     "a node event handler"},
    {"@enterframe",
     "local node = KTNode:create(); layer:addChild(node)\n"
     "local once = false\n"
     "node:addNodeEventListener(NODE_ENTER_FRAME_EVENT, function() if not once then once = true; raise('@enterframe') end end)\n"
     "node:scheduleUpdate()",
     "an enter-frame handler"},
    {"@keypad",
     "layer:setKeypadEnabled(true)\n"
     "layer:addNodeEventListener(KEYPAD_EVENT, function() raise('@keypad') end)\n"
     "after(3, function() director:getKeypadDispatcher():dispatchKeypadMSG(kTypeBackClicked) end)",
     "a keypad handler"},
    {"@notification",
     "KTNotificationCenter:sharedNotificationCenter():registerScriptObserver(layer, function() raise('@notification') end, 'labels')\n"
     "after(1, function() KTNotificationCenter:sharedNotificationCenter():postNotification('labels') end)",
     "a notification handler"},
    {"@collisioninmain", "collide(function() raise('@collisioninmain') end)", "a collision handler"},
    {"@collisioninscheduled", "after(2, function() collide(function() raise('@collisioninscheduled') end) end)",
     "a collision handler"},
    {"@http",
     "KTHTTPRequest:createWithUrl(function(event)\n"
     "    if event.name == 'failed' then raise('@http') end\n"
     "end, 'http://127.0.0.1:1/', kKTHTTPRequestMethodGET):start()",
     "an HTTP request listener"},
};

TEST(PlayerErrorLabels, EachCallbackKindNamesItsOwnErrors)
{
    std::string script = kPrelude;
    for (const LabelCase& c : kCases)
        script += std::string("do\n") + c.code + "\nend\n";
    script += "local done\n"
              "done = scheduler:scheduleScriptFunc(function()\n"
              "    if raised >= " + std::to_string(std::size(kCases)) + " then\n"
              "        scheduler:unscheduleScriptEntry(done)\n"
              "        director:endToLua()\n"
              "    end\n"
              "end, 0, false)\n";
    ScratchFolder scratch;
    const std::string game = scratch.file("game");
    std::filesystem::create_directories(game + "/scripts");
    writeFile(game + "/scripts/main.lua", Bytes(script.begin(), script.end()));
    const PlayerResult result = runPlayer({"--root", game, "--writable", scratch.file("writable"), "--headless",
                                           "--frames", "100000", "--timeout", "60"},
                                          scratch.file("output.txt"));
    // The game started and ran until every error was raised; the errors fail
    // the headless run at its end.
    EXPECT_EQ(1, result.status) << result.output;
    EXPECT_EQ(std::string::npos, result.output.find("did not start")) << result.output;
    EXPECT_EQ(std::string::npos, result.output.find("time limit")) << result.output;
    for (const LabelCase& c : kCases) {
        SCOPED_TRACE(c.tag);
        const std::string line = lineWith(result.output, std::string(c.tag));
        EXPECT_NE(std::string::npos, line.find(std::string("[LUA ERROR] in ") + c.kind + ": ")) << line;
    }
}

} // namespace
} // namespace kite::test
