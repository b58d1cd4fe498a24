// The studio classes from scripts: the editor components, the UI layout and
// scene readers with the UI animations, timelines and their frame-event
// function, the armature data manager (also its asynchronous loads) and
// records, and the rich text, each driven through the bindings on files
// written here.

#include "DirectorBindingTest.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/sprite_nodes/KTSpriteFrame.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/editor-support/studio/ActionManager.h"
#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/editor-support/studio/GUIReader.h"
#include "kite/editor-support/studio/SceneReader.h"
#include "kite/editor-support/studio/armature/KTArmatureDataManager.h"
#include "kite/editor-support/studio/timeline/ActionTimelineCache.h"
#include "kite/editor-support/studio/timeline/NodeReader.h"
#include "kite/gui/RichElementText.h"
#include "kite/gui/RichText.h"
#include "editor-support/studio/AnimationTestSupport.h"
#include "editor-support/studio/SceneFixtures.h"
#include "support/CsbWriter.h"
#include "support/ImageWriters.h"
#include "support/ScratchFolder.h"

#include <png.h>
#include <tolua++.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace kite::test {

namespace {

/// An armature export file (JSON) holding one armature, animation and
/// texture named name.
std::string armatureDocument(const std::string& name)
{
    // The name goes in three times: "hero" gives an armature "hero", an animation "hero" and a
    // texture "hero.png". Two versions written to one path can thus be told apart by which name
    // the manager knows afterwards.
    return R"({"armature_data": [{"classname": "armature", "version": 0.5, "name": ")" + name +
           R"(", "bone_data": [{"name": "b"}]}], "animation_data": [{"name": ")" + name +
           R"(", "mov_data": [{"name": "m"}]}], "texture_data": [{"name": ")" + name + R"(.png"}]})";
}

/// An armature "walker": a bone "body" at (10, 10) showing the sprite frame
/// "red.png", a looping movement "walk" (durationTo 5, durationTween 20) with
/// the event "step" at frame 10, and a movement named "5".
const char* const kWalkerDocument = R"({"armature_data": [{"classname": "armature", "version": 0.5,
    "name": "walker", "bone_data": [{"name": "body", "parent": "", "x": 10, "y": 10,
      "display_data": [{"name": "red.png", "displayType": 0}]}]}],
  "animation_data": [{"name": "walker", "mov_data": [
    {"name": "walk", "dr": 20, "to": 5, "drTW": 20, "lp": true, "mov_bone_data": [{"name": "body",
      "frame_data": [{"dI": 0, "fi": 0, "x": 0}, {"dI": 0, "fi": 10, "x": 5, "evt": "step"},
                     {"dI": 0, "fi": 20, "x": 0}]}]},
    {"name": "5", "dr": 4, "lp": false, "mov_bone_data": []}]}],
  "texture_data": [{"name": "red.png", "width": 20, "height": 20}]})";

/// A node file whose root (action tag 1) holds an event key frame at frame 2
/// of a timeline lasting 4 frames.
const char* const kEventNodeFile = R"({"textures": [], "texturesPng": [],
    "nodeTree": {"classname": "Node", "options": {"actionTag": 1}, "children": []},
    "action": {"duration": 4, "timelines": [{"frameType": "EventFrame", "actionTag": 1,
        "frames": [{"frameIndex": 2, "value": "hit"}]}]}})";

} // namespace

// Fixture for studio tests: a scratch folder is the sole search path, so scripts name files
// relative to it, and a running scene waits in the Lua global scene for the nodes a test makes.
class StudioBindingTest : public DirectorBindingTest
{
protected:
    void SetUp() override
    {
        DirectorBindingTest::SetUp();
        KTFileUtils::sharedFileUtils()->setSearchPaths({folder.path() + "/"});
        // The tests count on these sizes: the rich text widths below are sums of 20 and 40.
        writeImage("red.png", 20, 20);
        writeImage("wide.png", 40, 10);
        run("scene = KTScene:create() KTDirector:sharedDirector():runWithScene(scene)");
        frames(1);
    }
    // These readers, caches and managers are shared by the process and would carry loaded files
    // into the next test; the armature test, for one, needs "hero.json" to be unknown at its
    // start. Purging the file utilities also drops the search path into this test's folder.
    void TearDown() override
    {
        studio::timeline::NodeReader::destroyInstance();
        studio::timeline::ActionTimelineCache::destroyInstance();
        extension::ActionManager::purge();
        extension::GUIReader::purge();
        extension::KTArmatureDataManager::purge();
        extension::DictionaryHelper::purgeDictionaryHelper();
        KTFileUtils::purgeFileUtils();
        DirectorBindingTest::TearDown();
    }

    // Creates the parent folder first, so a name may carry one, as "ui/Shop.json" does. Writing a
    // name again replaces the file, which the armature loading test relies on.
    void writeText(const std::string& name, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(folder.file(name)).parent_path());
        writeFile(folder.file(name), Bytes(text.begin(), text.end()));
    }

    // Makes no folder itself, so "ui/red.png" is written after writeText has made "ui".
    void writeImage(const std::string& name, int width, int height)
    {
        // Four bytes per pixel, all 255, so each image is opaque white whatever its name says;
        // red.png takes 20 * 20 * 4 = 1600 bytes.
        Pixels image{width, height, 4, Bytes(size_t(width) * height * 4, 255)};
        writeFile(folder.file(name), writePng(image, PNG_FORMAT_RGBA));
    }

    /// The engine object a global of the Lua state holds.
    template <typename T> T* global(const char* name)
    {
        // The untyped pointer is taken as KTObject* first and then narrowed to T*; casting
        // straight to T* would give a wrong address where KTObject does not lie at the start of T.
        // Nothing checks that T fits, the caller gets no ownership, and the whole Lua stack is
        // cleared.
        lua_getglobal(L, name);
        auto* object = static_cast<T*>(static_cast<KTObject*>(tolua_tousertype(L, -1, nullptr)));
        lua_settop(L, 0);
        return object;
    }

    /// Frames until the Lua condition holds (the loader thread works between
    /// them); false after five seconds.
    bool framesUntil(const std::string& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The condition is tested before the deadline, so one that came true in the last frame
        // still counts. The short sleep leaves the loader thread time to work; frames alone could
        // pass faster than a file loads.
        while (eval(condition) != "true") {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    static extension::KTArmatureDataManager* armatures()
    {
        return extension::KTArmatureDataManager::sharedArmatureDataManager();
    }

    // A member of the fixture, so it outlives TearDown: the files are still there while the
    // managers are purged.
    ScratchFolder folder;
};

TEST_F(StudioBindingTest, ConstantsValuesAndArgumentErrors)
{
    // A row may run statements first; what follows the last semicolon is the value compared.
    // Several rows tell copies from references: the colour changed to 5 leaves the record at 255,
    // and the design size read before the second store keeps its height 4. Others pin conversions,
    // such as 2.7 stored as the integer 2, or a folder "a/b/" recorded for a node file that does
    // not exist.
    const Expectation values[] = {
        {"RICH_TEXT .. RICH_IMAGE .. RICH_CUSTOM", "012"},
        {"ATTACH_EMPTY_NODE .. ATTACH_RENDER_NODE .. DEFAULT", "010"},
        {"SceneReader:sceneReaderVersion()", "1.2.0.0"},
        {"tolua.type(RichElementText:create(1, ktc3(1, 2, 3), 300, 'a', 'f', 12))", "RichElementText"},
        {"tolua.type(RichText()) .. ',' .. tolua.type(RichText:new_local())", "RichText,RichText"},
        {"local r = KTBaseData:new_local() local n = r:create(); tolua.type(n) .. ',' .. tostring(n ~= r)",
         "KTBaseData,true"},
        {"local r = KTBaseData:new_local() r.x = 2.5 r.y = '3'; r.x .. ',' .. r.y", "2.5,3"},
        {"local r = KTBaseData:new_local() local a = r:getColor() a.r = 5; "
         "tostring(a ~= r:getColor()) .. ',' .. r:getColor().r",
         "true,255"},
        {"local a = KTComAttribute:create() a:setInt('k', 2.7); a:getInt('k') .. ',' .. tostring(a:getCString('no'))",
         "2,nil"},
        {"local t = ActionTimeline:create(); tostring(t:reverse()) .. ',' .. tostring(t:isDone())", "nil,false"},
        {"select('#', ActionTimelineCache:getInstance():removeAction('gone.json')) .. ',' .. "
         "ActionTimelineCache:getInstance():removeAction('gone.json')",
         "1,gone.json"},
        {"tostring(Timeline:new_local():getFrames()) .. ',' .. Timeline:create():getFrames():count()", "nil,0"},
        {"local r = NodeReader:new_local() r:createNode('a/b/c.json'); r:getJsonPath()", "a/b/"},
        {"local r = NodeReader:new_local() r:setRecordJsonPath(false) r:createNode('a/b/c.json'); "
         "'[' .. r:getJsonPath() .. ']'",
         "[]"},
        {"local s = GUIReader:shareReader():getFileDesignSize('never.json'); tolua.type(s) .. ',' .. s.width",
         "const KTSize,0"},
        {"local g = GUIReader:shareReader() g:storeFileDesignSize('a.json', KTSize(3, 4)) "
         "local s = g:getFileDesignSize('a.json') g:storeFileDesignSize('a.json', KTSize(5, 6)); s.height",
         "4"},
        {"tostring(ActionManager:shareManager():playActionByName('never.json', 'move'))", "nil"},
        {"tostring(KTArmatureAnimation.retain) .. ',' .. tostring(KTTween.release)", "nil,nil"},
    };
    // The rows run in order in one Lua state; each failure prints its expression, since the line
    // number is the same for all of them.
    for (const Expectation& c : values)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;

    // The first line of each message: the rest names the argument.
    const Expectation errors[] = {
        {"KTBaseData:create()", "error in function 'create'."},
        {"KTBaseData.create(nil)", "invalid 'self' in function 'create'"},
        {"KTBaseData:new_local().x = 'abc'", "invalid type in variable assignment."},
        {"RichText:create():removeElement('x')", "error in function 'removeElement'."},
        {"SceneReader.sceneReaderVersion()", "error in function 'sceneReaderVersion'."},
        {"KTArmatureDataManager:sharedArmatureDataManager():addArmatureFileInfo('a', 'b')",
         "error in function 'addArmatureFileInfo'."},
        {"KTArmatureDataManager:sharedArmatureDataManager():addArmatureFileInfoAsync('a', 'b', 'c', 5)",
         "error in function 'addArmatureFileInfoAsyncCallFunc'."},
        {"ActionTimeline:create():gotoFrameAndPlay('x')", "error in function 'gotoFrameAndPlay'."},
        {"ActionTimeline:create():setFrameEventCallFunc(nil)", "error in function 'setFrameEventCallFunc'."},
        {"KTComAudio:create():playEffect(5, 5)", "error in function 'playEffect'."},
    };
    for (const Expectation& c : errors) {
        // A message without a line break is compared whole: find then gives npos, and substr takes
        // everything up to the end.
        const std::string message = errorOf(c.expression);
        EXPECT_EQ(c.expected, message.substr(0, message.find('\n'))) << c.expression;
    }

    // The opacity 300 does not fit a byte and wraps: 300 - 256 = 44. It is read from the engine
    // object, so the check does not pass through the bindings a second time.
    run("element = RichElementText:create(1, ktc3(1, 2, 3), 300, 'a', 'f', 12)");
    EXPECT_EQ(global<ui::RichElementText>("element")->getOpacity(), 44);
}

TEST_F(StudioBindingTest, LayoutsFromBothFormsAndTheirAnimations)
{
    // The image has two numbers: tag 1, by which the script finds it, and actiontag 7, by which
    // the animation below does. Changing one of the sevens alone would leave the image standing
    // still.
    const std::string tree = widgetJson(
        "Panel", R"("width": 64, "height": 64, "adaptScreen": false, "colorType": 0, "name": "root")",
        widgetJson("Button", R"("name": "ok", "tag": 3, "x": 5, "y": 6)") + "," +
            widgetJson("ImageView", R"("tag": 1, "actiontag": 7, "x": 10, "y": 32, "fileNameData": )" +
                                        resourceJson("red.png", 0)));
    // Key frames 0 and 10 at 0.1 seconds a unit make a move of one second from x 0 to x 40, which
    // the 70 frames run below have to cover.
    const std::string move = animationJson(
        R"("name": "move", "unittime": 0.1)",
        actionNodeJson(7, keyframeJson(0, R"("positionx": 0, "positiony": 32)") + "," +
                              keyframeJson(10, R"("positionx": 40, "positiony": 32)")));
    const std::string json = animatedLayoutJson(tree, move);
    writeText("ui/Shop.json", json);
    writeImage("ui/red.png", 8, 8);
    // The binary layout is made from the same JSON, so both forms have to pass the same checks.
    writeText("ui/Shop.csb", csbFromJson(json, false));

    // The animations are filed under the file's name without folders.
    const std::pair<const char*, const char*> forms[] = {{"widgetFromJsonFile('ui/Shop.json')", "Shop.json"},
                                                         {"widgetFromBinaryFile('ui/Shop.csb')", "Shop.csb"}};
    for (const auto& [read, file] : forms) {
        SCOPED_TRACE(read);
        // The root joins the running scene and stays in a global, as the checks below are separate
        // chunks that could not see a local.
        run(std::string("root = GUIReader:shareReader():") + read +
            " scene:addChild(root)");
        EXPECT_EQ("Layout", eval("tolua.type(root)"));
        EXPECT_EQ("Button,5", eval("local ok = UIHelper:seekWidgetByName(root, 'ok'); "
                                   "tolua.type(ok) .. ',' .. ok:getPositionX()"));
        // Only the last four characters are compared, because the scratch folder's path comes
        // before them.
        EXPECT_EQ("/ui/", eval("string.sub(GUIReader:shareReader():getFilePath(), -4)"));
        run(std::string("played = ActionManager:shareManager():playActionByName('") + file + "', 'move')");
        EXPECT_EQ("ActionObject,true", eval("tolua.type(played) .. ',' .. tostring(played:isPlaying())"));
        frames(70);
        EXPECT_EQ("40", eval("root:getChildByTag(1):getPositionX()")) << "the animation ran to its end";
        // The first form's animation and widgets go before the second form is read, so that its
        // checks cannot find the earlier ones.
        run("played:stop() root:removeFromParent()");
    }
}

TEST_F(StudioBindingTest, ScenesAndTheirComponents)
{
    // The attributes sit in a file of their own that the scene refers to. The speed of 2.5 comes
    // back as 2 through getInt below.
    writeText("hero.json", R"({"speed": 2.5, "title": "knight"})");
    const std::string scene = sceneJson(
        {}, gameObject({R"("objecttag": 5)"}, "", attributeComponent("hero.json") + "," + controllerComponent()));
    writeText("scene.json", scene);
    writeText("scene.csb", csbFromJson(scene, false));

    // Both files hold the same scene, and the second pass reuses the shared reader: looking up tag
    // 5 has to find the object of the scene read last.
    for (const char* file : {"scene.json", "scene.csb"}) {
        SCOPED_TRACE(file);
        run(std::string("reader = SceneReader:sharedSceneReader() root = reader:createNodeWithSceneFile('") + file +
            "', ATTACH_EMPTY_NODE)");
        EXPECT_EQ("KTComAttribute,knight,2", eval("local hero = reader:getNodeByTag(5) "
                                                  "local a = hero:getComponent('KTComAttribute'); "
                                                  "tolua.type(a) .. ',' .. a:getCString('title') .. ',' .. "
                                                  "a:getInt('speed')"));
        EXPECT_EQ("KTComController,true",
                  eval("local c = reader:getNodeByTag(5):getComponent('KTComController'); "
                       "tolua.type(c) .. ',' .. tostring(c:isEnabled())"));
        // A tag no object carries gives nil, not an error.
        EXPECT_EQ("nil", eval("tostring(reader:getNodeByTag(99))"));
    }
    // A reader of the script's own forgets a scene that goes; purge leaves a
    // stale shared reader refused.
    run("own = SceneReader:new_local() own:createNodeWithSceneFile('scene.json')");
    EXPECT_EQ("KTNode", eval("tolua.type(own:getNodeByTag(5))"));
    drainPools();
    EXPECT_EQ("nil", eval("tostring(own:getNodeByTag(5))"));
    // The variable stale still holds its value after the purge, but a method called on it is
    // refused as an invalid self. Asking for the shared reader again gives a usable one.
    run("stale = SceneReader:sharedSceneReader() stale:purge()");
    EXPECT_EQ("invalid 'self' in function 'getNodeByTag'", errorOf("stale:getNodeByTag(5)"));
    EXPECT_EQ("SceneReader", eval("tolua.type(SceneReader:sharedSceneReader())"));
}

TEST_F(StudioBindingTest, TimelineFromTheCachePlaysAndReportsItsEventFrames)
{
    writeText("anim/hit.json", kEventNodeFile);
    // createAction returns two values, the action and the file name. The callback records how many
    // arguments it got and the type of the first; the extra parentheses in tolua.type((...)) cut
    // the list to one value.
    run("calls = {} "
        "node = NodeReader:getInstance():createNode('anim/hit.json') "
        "scene:addChild(node) "
        "action, name = ActionTimelineCache:getInstance():createAction('anim/hit.json') "
        "action:setFrameEventCallFunc(function(...) "
        "  calls[#calls + 1] = select('#', ...) .. ':' .. tolua.type((...)) end) "
        "node:runAction(action) action:gotoFrameAndPlay(0, false)");
    EXPECT_EQ("ActionTimeline,anim/hit.json,true",
              eval("tolua.type(action) .. ',' .. name .. ',' .. tostring(action:isPlaying())"));
    // Six frames pass both the event at frame 2 and the end at frame 4. The action plays without a
    // loop, so it then rests at 4.
    frames(6);
    EXPECT_EQ("1:Frame", eval("calls[1]"));
    EXPECT_EQ("4", eval("action:getCurrentFrame()"));

    // The same stretch is played again from 0. With the function still set, the event at frame 2
    // would add an entry to the emptied calls.
    run("action:clearFrameEventCallFunc() calls = {} action:gotoFrameAndPlay(0, false)");
    frames(6);
    EXPECT_EQ("0", eval("#calls")) << "cleared";

    // A timeline that names an action it does not belong to forgets it when
    // the action goes.
    run("orphan = Timeline:create() orphan:retain() orphan:setActionTimeline(ActionTimeline:create())");
    drainPools();
    EXPECT_EQ("nil", eval("tostring(orphan:getActionTimeline())"));
    run("orphan:release()");
}

TEST_F(StudioBindingTest, ArmatureFilesLoadOnceAndInTheBackground)
{
    writeText("hero.json", armatureDocument("hero"));
    run("manager = KTArmatureDataManager:sharedArmatureDataManager() manager:addArmatureFileInfo('hero.json')");
    // Loading by a single file turns automatic sprite loading on; the form that names an image and
    // a plist, used last in this test, turns it off again.
    EXPECT_TRUE(eval("manager:isAutoLoadSpriteFile()") == "true");
    ASSERT_NE(armatures()->getArmatureData("hero"), nullptr);
    // The file changes on disk: a second load does not read it again, a
    // load after removal does.
    writeText("hero.json", armatureDocument("hero2"));
    // The path is already known, so the new content is ignored and "hero2" stays unknown.
    run("manager:addArmatureFileInfo('hero.json')");
    EXPECT_EQ(armatures()->getArmatureData("hero2"), nullptr);
    // Removal drops the file's data and also forgets the path, which is what lets the next load
    // read the changed file.
    run("manager:removeArmatureFileInfo('hero.json')");
    EXPECT_EQ(armatures()->getArmatureData("hero"), nullptr);
    run("manager:addArmatureFileInfo('hero.json')");
    EXPECT_NE(armatures()->getArmatureData("hero2"), nullptr);

    // No sheet file is written here; the test checks that the plist's name is recorded, not that
    // frames come from it.
    run("manager:addSpriteFrameFromFile('sheet.plist', 'sheet.png')");
    EXPECT_EQ(armatures()->getFileInfo("").plistFiles, std::vector<std::string>{"sheet.plist"});

    // Queued before (and loaded): called before the function returns.
    run("reports = {} manager:addArmatureFileInfoAsync('hero.json', function(p) reports[#reports + 1] = p end)");
    EXPECT_EQ("1", eval("#reports .. ''"));
    // The value 1 means that everything queued is loaded, which holds at once for a file known
    // before.
    EXPECT_EQ("1", eval("reports[1]"));

    // Two new files: one report per later frame, 0.5 then 1.
    writeText("a.json", armatureDocument("a"));
    writeText("b.json", armatureDocument("b"));
    // A script function scheduled each frame counts frames, and every report is stored as
    // progress, "@" and that count, such as "0.5@3". One of two files done gives 1 / 2 = 0.5, both
    // give 1.
    run("reports = {} frame = 0 "
        "KTDirector:sharedDirector():getScheduler():scheduleScriptFunc(function() frame = frame + 1 end, 0, false) "
        "local function report(p) reports[#reports + 1] = p .. '@' .. frame end "
        "manager:addArmatureFileInfoAsync('a.json', report) "
        "manager:addArmatureFileInfoAsync('wide.png', 'sheet.plist', 'b.json', report)");
    // Unlike the known file above, new files are not reported before the call returns.
    EXPECT_EQ("0", eval("#reports"));
    ASSERT_TRUE(framesUntil("#reports == 2"));
    EXPECT_EQ("0.5", eval("string.match(reports[1], '^[^@]*')"));
    EXPECT_EQ("1", eval("string.match(reports[2], '^[^@]*')"));
    // The counts are compared as numbers; as strings, "10" would sort before "9". The strict
    // comparison shows that the two reports came in different frames.
    EXPECT_EQ("true", eval("tonumber(string.match(reports[2], '@(.*)')) > tonumber(string.match(reports[1], '@(.*)'))"));
    EXPECT_NE(armatures()->getArmatureData("b"), nullptr);
    EXPECT_EQ("false", eval("manager:isAutoLoadSpriteFile()"));
}

TEST_F(StudioBindingTest, ArmaturesTheirBonesSkinsAndDisplays)
{
    KTTexture2D* red = KTTextureCache::sharedTextureCache()->addImage("red.png");
    ASSERT_NE(red, nullptr);
    // The bone's display asks for a sprite frame called "red.png", and the armature file brings no
    // sheet with it, so the frame is registered under that name before the armature is created.
    KTSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        KTSpriteFrame::createWithTexture(red, KTRect(0, 0, 20, 20)), "red.png");
    writeText("walker.json", kWalkerDocument);
    // These globals serve all rows of the table below, which therefore build on each other.
    run("KTArmatureDataManager:sharedArmatureDataManager():addArmatureFileInfo('walker.json') "
        "armature = KTArmature:create('walker') scene:addChild(armature) "
        "animation = armature:getAnimation() body = armature:getBone('body') "
        "skin = body:getDisplayRenderNode()");

    // The order of the rows matters: "walk" is still current after the unknown "nowhere", and the
    // armature moved to (300, 300) returns to (0, 0) before the point tests. The body sits at (10,
    // 10) with a 20 by 20 frame, so (17, 10) hits it and (-500, -500) does not. In the skin data
    // row, d was fetched before setSkinData yet reads 4, so the call fills the existing record and
    // does not swap in another.
    const Expectation values[] = {
        {"tolua.type(armature) .. ',' .. tolua.type(animation) .. ',' .. tolua.type(body) .. ',' .. "
         "tolua.type(skin) .. ',' .. tolua.type(body:getTween()) .. ',' .. tolua.type(body:getDisplayManager())",
         "KTArmature,KTArmatureAnimation,KTBone,KTSkin,KTTween,KTDisplayManager"},
        {"animation:getMovementCount() .. ',' .. animation:getCurrentMovementID()", "2,"},
        {"animation:play('walk'); animation:getCurrentMovementID()", "walk"},
        // A number passes as a name: the movement "5", not the frame clock.
        {"animation:play(5, 10, 1, 0); animation:getCurrentMovementID()", "5"},
        {"animation:playWithIndex(0); animation:getCurrentMovementID()", "walk"},
        {"animation:play('nowhere'); animation:getCurrentMovementID()", "walk"},
        {"tostring(rawequal(armature:getBoneDic(), armature:getBoneDic())) .. ',' .. "
         "tolua.type(armature:getBoneDic():objectForKey('body'))",
         "true,KTBone"},
        {"local box = armature:boundingBox() local x = box.origin.x armature:setPosition(300, 300); "
         "tostring(box.origin.x == x) .. ',' .. tostring(armature:boundingBox().origin.x ~= x)",
         "true,true"},
        {"local t = armature:nodeToParentTransform(); "
         "tolua.type(t) .. ',' .. tostring(rawequal(t, armature:nodeToParentTransform()))",
         "KTAffineTransform,false"},
        {"armature:setPosition(0, 0); tostring(armature:getBoneAtPoint(-500, -500)) .. ',' .. tolua.type(armature:getBoneAtPoint(17, 10))",
         "nil,KTBone"},
        {"tolua.type(armature.__KTBlendProtocol__) .. ',' .. armature:getBlendFunc().src", "KTBlendProtocol,1"},
        {"local d = body:getDisplayRenderNodeType(); type(d) .. ',' .. tolua.type(d)", "userdata,DisplayType"},
        {"local m = body:getDisplayManager(); tostring(m:containPoint(17, 10)) .. ',' .. "
         "tostring(m:containPoint(ktp(-500, 0))) .. ',' .. m:getCurrentDisplayIndex()",
         "true,false,0"},
        {"tostring(rawequal(skin:getSkinData(), skin:getSkinData())) .. ',' .. tolua.type(skin:getBone())",
         "true,KTBone"},
        {"local d = skin:getSkinData() local r = KTBaseData:new_local() r.x = 4 skin:setSkinData(r); d.x", "4"},
        // Records embedded in a skin or bone go with their holder only.
        {"local d, w = skin:getSkinData(), body:getWorldInfo() d:release() d:release() d:autorelease() "
         "w:release() w:release(); tostring(d:retainCount() >= 1) .. ',' .. tostring(w:retainCount() >= 1)",
         "true,true"},
        {"local t = KTTween:create(body) t:setAnimation(animation) local a = tolua.type(t:getAnimation()) "
         "t:setAnimation(nil); a .. ',' .. tostring(t:getAnimation())",
         "KTArmatureAnimation,nil"},
        {"local o = KTNode:create() animation:setUserObject(o); tostring(rawequal(animation:getUserObject(), o)) "
         ".. ',' .. tolua.type(animation:getUserObject())",
         "true,KTNode"},
        {"tostring(KTDisplayManager:create(KTBone:create('x')) ~= nil)", "true"},
        // Made without init: calls are skipped (with a log line), not run on
        // missing lists. A bone made with new is initialised at once.
        {"local a = KTArmatureAnimation:new_local() a:stop(); select('#', a:getMovementCount()) .. ',' .. "
         "tolua.type(KTTween:create(KTBone:new_local()))",
         "0,KTTween"},
    };
    for (const Expectation& c : values)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;

    // The flag form asks the parent bone; the bare form leaves the parent node.
    run("child = KTBone:create('child') body:addChildBone(child) armature:addChild(child)");
    // The flag form clears the parent bone but leaves the armature as parent node.
    run("child:removeFromParent(false)");
    EXPECT_EQ("nil,true", eval("tostring(child:getParentBone()) .. ',' .. tostring(child:getParent() ~= nil)"));
    run("child:removeFromParent()");
    EXPECT_EQ("nil", eval("tostring(child:getParent())"));

    const Expectation errors[] = {
        {"armature:setBlendFunc(nil)", "error in function 'setBlendFunc'."},
        {"KTBatchNode:create():addChild(KTNode:create(), 1, 2, 3)", "error in function 'addChild'."},
        {"body:getDisplayManager():containPoint(nil)", "error in function 'containPoint'."},
        {"animation:play('walk', 1, 2, 3, 4, 5)", "error in function 'play'."},
        {"skin:setSkinData(nil)", "error in function 'setSkinData'."},
        {"body:removeFromParent('x', 1)", "error in function 'removeFromParent'."},
    };
    // Only the first line is compared, as in the table of constants; these rows cover wrong types,
    // nil objects and too many arguments.
    for (const Expectation& c : errors) {
        const std::string message = errorOf(c.expression);
        EXPECT_EQ(c.expected, message.substr(0, message.find('\n'))) << c.expression;
    }
    // nil where an object is due is refused (logged), never dereferenced.
    run("body:addDisplay(nil, 0) body:getDisplayManager():addDisplay(nil, 1) armature:changeBoneParent(nil, 'x') "
        "body:addChildBone(nil)");
    // Creating a display manager needs a bone; without one the script gets nil.
    EXPECT_EQ("nil", eval("tostring(KTDisplayManager:create(nil))"));

    // A batch node takes the child with a z order and a tag.
    run("batch = KTBatchNode:create() batched = KTArmature:create('walker') batch:addChild(batched, 3, 9)");
    // The arguments after the child are the z order, then the tag; the differing values 3 and 9
    // would show a swap.
    EXPECT_EQ("3,9", eval("batched:getZOrder() .. ',' .. batched:getTag()"));
}

TEST_F(StudioBindingTest, ArmatureMovementAndFrameEventsReachLuaFunctions)
{
    writeText("walker.json", kWalkerDocument);
    // The user object is set after the functions, so the events below also show that it does not
    // displace them. The first movement function has to stay silent once the second is registered.
    run("KTArmatureDataManager:sharedArmatureDataManager():addArmatureFileInfo('walker.json') "
        "armature = KTArmature:create('walker') scene:addChild(armature) animation = armature:getAnimation() "
        "moves, steps, replaced = {}, {}, 0 "
        "animation:setMovementEventCallFunc(function() replaced = replaced + 1 end) "
        "animation:setMovementEventCallFunc(function(a, kind, id) "
        "  moves[#moves + 1] = tolua.type(a) .. ',' .. kind .. ',' .. id .. ',' .. tostring(rawequal(a, armature)) end) "
        "animation:setFrameEventCallFunc(function(bone, name, origin, current) "
        "  steps[#steps + 1] = tolua.type(bone) .. ',' .. name .. ',' .. origin .. ',' .. type(current) end) "
        "animation:setUserObject(KTNode:create()) "
        "animation:play('walk')");
    // "walk" loops, so events keep coming and the wait asks for at least three.
    ASSERT_TRUE(framesUntil("#moves >= 3"));
    // Kind 0 comes first, as the movement starts, and kind 2 after each round of the loop. The
    // last field shows that the script gets the very userdata it created, not a second one for the
    // same armature.
    EXPECT_EQ("KTArmature,0,walk,true", eval("moves[1]"));
    EXPECT_EQ("KTArmature,2,walk,true", eval("moves[2]"));
    EXPECT_EQ("KTArmature,2,walk,true", eval("moves[3]"));
    EXPECT_EQ("0", eval("replaced")) << "a second registration replaces the first";
    // The origin 10 is the index of the key frame that carries "step". The current frame depends
    // on how far playback had got, so only its type is checked.
    EXPECT_EQ("KTBone,step,10,number", eval("steps[1]"));

    const Expectation errors[] = {
        {"animation:setMovementEventCallFunc(nil)", "error in function 'setMovementEventCallFunc'."},
        {"animation:setFrameEventCallFunc(print, 1)", "error in function 'setFrameEventCallFunc'."},
        {"KTArmatureAnimation.setFrameEventCallFunc(nil, print)", "invalid 'self' in function 'setFrameEventCallFunc'"},
    };
    for (const Expectation& c : errors) {
        const std::string message = errorOf(c.expression);
        EXPECT_EQ(c.expected, message.substr(0, message.find('\n'))) << c.expression;
    }
}

TEST_F(StudioBindingTest, RichTextElementsByIndexAndByElement)
{
    // With its size left to its content, the text is as wide as its elements: 20 for red.png plus
    // 40 for wide.png. The third element is a bare base object with nothing to draw, which the
    // layout has to pass over.
    run("text = RichText:create() text:ignoreContentAdaptWithSize(true) "
        "first = RichElementImage:create(1, ktc3(255, 255, 255), 255, 'red.png') "
        "second = RichElementImage:create(2, ktc3(255, 255, 255), 255, 'wide.png') "
        "text:pushBackElement(first) text:pushBackElement(second) text:pushBackElement(RichElement:new_local()) "
        "text:formatText()");
    EXPECT_EQ("60", eval("text:getContentSize().width")) << "a bare element takes no room";
    // A number removes by position, so index 0 takes out the first image and leaves 40. The text
    // is formatted again before each measurement.
    run("text:removeElement(0) text:formatText()");
    EXPECT_EQ("40", eval("text:getContentSize().width"));
    // An object removes that element. Only the bare element is left then, and the first image put
    // back at 0 makes the width 20.
    run("text:removeElement(second) text:insertElement(first, 0) text:formatText()");
    EXPECT_EQ("20", eval("text:getContentSize().width"));
    // Two elements are left, so neither 5 nor 9 is a position in the list. Had the insertion been
    // clamped to the end, the width would be 20 + 40 = 60.
    run("text:removeElement(5) text:insertElement(second, 9) text:formatText()");
    EXPECT_EQ("20", eval("text:getContentSize().width")) << "indices out of range change nothing";
}

} // namespace kite::test
