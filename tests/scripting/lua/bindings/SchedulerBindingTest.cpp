// The scheduler and the configuration from scripts: script entries (ids,
// first call, delta times, unscheduling from inside), targets, and the
// configuration's values and GL capabilities.

#include "DirectorBindingTest.h"

#include <GLES2/gl2.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kite::test {

// Tests here drive the scheduler by hand with s:update instead of waiting for frames, so the
// deltas are exact. Functions made by recorder append their name and the delta they received to
// the global calls, and a test then compares the joined list. The deltas are binary fractions such
// as 0.25, which scale and add up without rounding and print cleanly.
class SchedulerBindingTest : public DirectorBindingTest
{
protected:
    void SetUp() override
    {
        DirectorBindingTest::SetUp();
        run("s = KTDirector:sharedDirector():getScheduler() calls = {}\n"
            "function recorder(name) return function(dt) calls[#calls + 1] = name .. '@' .. dt end end");
    }
};

TEST_F(SchedulerBindingTest, EntryIdsIncreaseAndAreNeverReused)
{
    // Both entries are removed and an update is run before c is made, so an id that had become
    // free would show up in c.
    run("a = s:scheduleScriptFunc(recorder('a'), 0, false) b = s:scheduleScriptFunc(recorder('b'), 0, false)\n"
        "s:unscheduleScriptEntry(a) s:unscheduleScriptEntry(b) s:update(0)\n"
        "c = s:scheduleScriptFunc(recorder('c'), 0, false)");
    EXPECT_EQ("true", eval("b == a + 1 and c == b + 1"));
    // Unknown and already unscheduled ids change nothing.
    run("s:unscheduleScriptEntry(c + 100) s:unscheduleScriptEntry(a) s:update(0.25) s:update(0.25)");
    // The first update of 0.25 only starts c, and the second calls it. One hit also shows that
    // unscheduling the old id of a did not touch c.
    EXPECT_EQ("c@0.25", eval("table.concat(calls, ' ')"));
}

TEST_F(SchedulerBindingTest, AnIntervalZeroFunctionStartsAtTheSecondUpdateWithTheScaledDelta)
{
    // The scale doubles each delta: the first update only starts the timer, then 0.25 arrives as
    // 0.5 and 0.125 as 0.25. The variable first records the call count after that starting update.
    run("s:setTimeScale(2) s:scheduleScriptFunc(recorder('f'), 0, false)\n"
        "s:update(0.25) first = #calls s:update(0.25) s:update(0.125)");
    EXPECT_EQ("0", eval("first"));
    EXPECT_EQ("f@0.5 f@0.25", eval("table.concat(calls, ' ')"));
    EXPECT_EQ("2", eval("s:getTimeScale()"));
}

TEST_F(SchedulerBindingTest, AnIntervalFiresWithTheElapsedTime)
{
    // Updates two to five add 0.5 each, so the interval of 1 is reached at the third and fifth
    // updates, and each call receives the 1 second gathered since the last.
    run("s:setTimeScale(2) s:scheduleScriptFunc(recorder('f'), 1, false)\n"
        "for i = 1, 5 do s:update(0.25) end");
    // Started by the first update; 0.5 scaled seconds per update after it.
    EXPECT_EQ("f@1 f@1", eval("table.concat(calls, ' ')"));
}

TEST_F(SchedulerBindingTest, UnschedulingInsideTheFunctionStopsItAndReleasesIt)
{
    // The weak-keyed table watches f without keeping it alive, and f is local to the block, so
    // once the block ends the scheduler's entry is what holds it. The id is a global because the
    // function reads it only when called, after scheduleScriptFunc has returned.
    run("weak = setmetatable({}, {__mode = 'k'})\n"
        "do local f f = function(dt) calls[#calls + 1] = 'self' s:unscheduleScriptEntry(id) end\n"
        "  weak[f] = true id = s:scheduleScriptFunc(f, 0, false) end\n"
        "for i = 1, 4 do s:update(0.25) end");
    EXPECT_EQ("self", eval("table.concat(calls, ' ')"));
    // The entry dies when the frame's pool lets go of it; its function goes with it.
    frames(1);
    // The collection runs in the same chunk before the lookup; nil means the weak table has lost
    // its only key, so the function was freed.
    EXPECT_EQ("nil", eval("collectgarbage(); next(weak)"));
}

TEST_F(SchedulerBindingTest, UnscheduleAllInsideAFunctionStopsTheRestOfTheUpdate)
{
    // Entries run newest first: "last" empties the scheduler before "first".
    run("s:scheduleScriptFunc(recorder('first'), 0, false)\n"
        "s:scheduleScriptFunc(function() calls[#calls + 1] = 'last' s:unscheduleAll() end, 0, false)\n"
        "for i = 1, 3 do s:update(0.25) end");
    // The first update starts both entries, the second calls 'last', which removes 'first' before
    // its turn, and the third finds nothing to run.
    EXPECT_EQ("last", eval("table.concat(calls, ' ')"));
}

TEST_F(SchedulerBindingTest, EntriesMadeInsideAFunctionWaitForTheNextUpdate)
{
    // The outer function stays scheduled, so the check on #calls keeps it from recording itself,
    // and from adding another inner entry, on later updates. It first runs at the second update,
    // which is when the inner entry is made.
    run("s:scheduleScriptFunc(function() if #calls == 0 then calls[1] = 'outer'\n"
        "  s:scheduleScriptFunc(recorder('inner'), 0, false) end end, 0, false)\n"
        "s:update(0.25) s:update(0.25) s:update(0.25) s:update(0.25)");
    // The inner entry starts its timer at the third update and fires at the fourth.
    EXPECT_EQ("outer inner@0.25", eval("table.concat(calls, ' ')"));
}

TEST_F(SchedulerBindingTest, PausedEntriesNeverRunAndAnyMinimumPriorityRemovesEntries)
{
    // The last argument is the paused flag. The entry f starts at the first update and fires at
    // the second; the removal then comes before two more updates that would each have added a hit.
    // A minimum of 1000 still takes script entries out.
    run("s:scheduleScriptFunc(recorder('paused'), 0, true) s:scheduleScriptFunc(recorder('f'), 0, false)\n"
        "s:update(0.25) s:update(0.25) s:unscheduleAllWithMinPriority(1000) s:update(0.25) s:update(0.25)");
    EXPECT_EQ("f@0.25", eval("table.concat(calls, ' ')"));
}

TEST_F(SchedulerBindingTest, AFailingFunctionStaysScheduled)
{
    run("s:scheduleScriptFunc(function() calls[#calls + 1] = 'x' error('boom') end, 0, false)\n"
        "for i = 1, 3 do s:update(0.25) end");
    // The first of the three updates starts the entry and the other two call it. The mark is made
    // before the error is raised, so a second x proves that the entry survived its first failure.
    EXPECT_EQ("x x", eval("table.concat(calls, ' ')"));
}

TEST_F(SchedulerBindingTest, TargetsPauseAndNilTargetsAreIgnored)
{
    // A nil target has to be accepted quietly by each of these calls, and by isTargetPaused below,
    // which answers false for it.
    run("node = KTNode:create() s:scheduleUpdateForTarget(node, 0, false) s:pauseTarget(node)\n"
        "s:scheduleUpdateForTarget(nil, 0, false) s:pauseTarget(nil) s:unscheduleAllForTarget(nil)");
    EXPECT_EQ("true", eval("s:isTargetPaused(node)"));
    EXPECT_EQ("false", eval("s:resumeTarget(node); s:isTargetPaused(node)"));
    EXPECT_EQ("false", eval("s:isTargetPaused(nil)"));
    run("s:unscheduleUpdateForTarget(node) s:unscheduleAllForTarget(node)");
}

TEST_F(SchedulerBindingTest, ArgumentErrorsOfScheduleScriptFunc)
{
    // Positions count self as the first argument, so the function is #2 and the paused flag #4. A
    // nil function and a value of the wrong type fail with different expected names, and a nil
    // self is reported without a position.
    const Expectation cases[] = {
        {"s:scheduleScriptFunc(print, 0)",
         "error in function 'scheduleScriptFunc'.\n     argument #4 is '[no object]'; 'boolean' expected.\n"},
        {"s:scheduleScriptFunc(nil, 0, false)",
         "error in function 'scheduleScriptFunc'.\n     argument #2 is 'nil'; 'value' expected.\n"},
        {"s:scheduleScriptFunc('print', 0, false)",
         "error in function 'scheduleScriptFunc'.\n     argument #2 is 'string'; '[not function]' expected.\n"},
        {"KTScheduler.scheduleScriptFunc(nil, print, 0, false)",
         "invalid 'self' in function 'scheduleScriptFunc'"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, errorOf(c.expression)) << c.expression;
}

using ConfigurationBindingTest = DirectorBindingTest;

TEST_F(ConfigurationBindingTest, ValuesReadByKindWithDefaults)
{
    run("c = KTConfiguration:sharedConfiguration()\n"
        "c:setObject('text', KTString:create('12.5')) c:setObject('flag', KTBool:create(true))\n"
        "c:setObject('count', KTInteger:create(7))");
    // Reading by kind converts where it can: the string '12.5' is read as a number. An integer
    // asked for as a string gives the default instead, just like an absent key. Without a default,
    // an absent key reads as nil, or as false for getBool.
    const Expectation cases[] = {
        {"c == KTConfiguration:sharedConfiguration()", "true"},
        {"c:getCString('absent')", "nil"},
        {"c:getCString('absent', 'fallback')", "fallback"},
        {"c:getCString('count', 'not text')", "not text"},
        {"c:getNumber('text')", "12.5"},
        {"c:getNumber('count')", "7"},
        {"c:getNumber('absent', 3)", "3"},
        {"c:getBool('absent')", "false"},
        {"c:getBool('flag')", "true"},
        {"c:getObject('absent')", "nil"},
        {"tolua.type(c:getObject('count'))", "KTInteger"},
        {"type(c:getCString('kite.version'))", "string"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
}

TEST_F(ConfigurationBindingTest, CapabilitiesComeFromTheCurrentContext)
{
    // The director gathered them when it got its view.
    run("c = KTConfiguration:sharedConfiguration() c:gatherGPUInfo() c:dumpInfo()");
    // Expected values are read straight from GL, so the test holds on whatever GPU it runs,
    // provided the context is current on this thread.
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    EXPECT_EQ(std::to_string(maxTextureSize), eval("c:getMaxTextureSize()"));
    EXPECT_EQ(reinterpret_cast<const char*>(glGetString(GL_VENDOR)), eval("c:getCString('gl.vendor')"));
    EXPECT_EQ("true", eval("c:supportsNPOT()"));
    EXPECT_EQ("false", eval("c:checkForGLExtension('GL_no_such_extension')"));
    // The extension list is separated by spaces. If it holds a single name, find returns npos and
    // substr takes the whole string.
    const std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const std::string first = extensions.substr(0, extensions.find(' '));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ("true", eval("c:checkForGLExtension('" + first + "')"));
    // These answers differ between GPUs, so the test asks only that each query returns something
    // other than nil.
    for (const char* query : {"supportsPVRTC", "supportsBGRA8888", "supportsDiscardFramebuffer",
                              "supportsShareableVAO", "getMaxTextureUnits", "getMaxModelviewStackDepth"})
        EXPECT_NE("nil", eval(std::string("c:") + query + "()")) << query;
}

TEST_F(ConfigurationBindingTest, AConfigFileAddsItsDataForKeysNotSet)
{
    // The process id in the name keeps test processes running at the same time from using one
    // file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("kite-config-" + std::to_string(::getpid()) + ".plist");
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
                           "<key>metadata</key><dict><key>format</key><integer>1</integer></dict>\n"
                           "<key>data</key><dict><key>game.level</key><string>4</string>\n"
                           "<key>kite.version</key><string>overridden</string></dict>\n"
                           "</dict></plist>\n";
    run("c = KTConfiguration:sharedConfiguration() c:loadConfigFile('" + file.string() + "')");
    // The file can go at once because loading has already copied its values; the checks below read
    // them from the configuration.
    std::filesystem::remove(file);
    EXPECT_EQ("4", eval("c:getNumber('game.level')"));
    // The file also carries kite.version, but that key already had a value, and a loaded file does
    // not replace it.
    EXPECT_NE("overridden", eval("c:getCString('kite.version')"));
    run("c:loadConfigFile('/no/such/config.plist') c:loadConfigFile(nil)");
}

} // namespace kite::test
