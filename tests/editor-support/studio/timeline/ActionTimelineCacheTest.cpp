// Timeline actions read from node files: the frame readers by type name and
// the file's own defaults, the cache by file name, and damaged documents.

#include "editor-support/studio/timeline/TimelineTestSupport.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/editor-support/studio/timeline/ActionTimelineCache.h"

#include "support/ScratchFolder.h"

#include <fstream>

namespace kite {
namespace {

using namespace studio::timeline;
using Lines = std::vector<std::string>;

/// A node file holding only an action.
std::string actionJson(int duration, const std::string& timelines = "", const std::string& speed = "")
{
    // The speed text is pasted in as it stands, so it has to bring its own leading comma, as in `,
    // "speed": 2`. With the defaults, actionJson(10) gives {"action": {"duration": 10,
    // "timelines": []}}.
    return R"({"action": {"duration": )" + std::to_string(duration) + speed + R"(, "timelines": [)" + timelines +
           "]}}";
}

/// A timeline object of the type and tag around frame objects.
std::string timelineJson(const std::string& type, int tag, const std::string& frames)
{
    // The frames come without the surrounding brackets: one object, or several joined by commas.
    return R"({"frameType": ")" + type + R"(", "actionTag": )" + std::to_string(tag) + R"(, "frames": [)" +
           frames + "]}";
}

// Runs the shared action cache against a scratch folder. Tests either hand over JSON text under a
// name or write a file there and let the cache find it by its short name.
class StudioActionTimelineCacheTest : public test::TimelineTest
{
protected:
    void SetUp() override
    {
        TimelineTest::SetUp();
        // With the scratch folder as the only search path, a name such as "walk.json" leads to the
        // file that writeFile made.
        KTFileUtils::sharedFileUtils()->setSearchPaths({folder.path() + "/"});
    }
    void TearDown() override
    {
        // The cache is a singleton and several tests use the same names, such as "a.json". Left
        // alive, it would hand one test's action to the next.
        ActionTimelineCache::destroyInstance();
        KTFileUtils::purgeFileUtils();
        TimelineTest::TearDown();
    }

    void writeFile(const std::string& name, const std::string& text)
    {
        // The temporary stream is closed at the end of this statement, so the text is complete on
        // disk before the cache reads it. Writing to an existing name replaces its content.
        std::ofstream(folder.file(name), std::ios::binary) << text;
    }

    // Asks for the instance at each call instead of keeping the pointer, because some tests
    // destroy the instance and go on with a new one.
    static ActionTimelineCache* cache() { return ActionTimelineCache::getInstance(); }

    /// A root node (tag 0) with children tagged 1 to count, owned by the test.
    KTNode* tree(int count)
    {
        KTNode* root = taggedNode(0);
        for (int tag = 1; tag <= count; ++tag) {
            KTNode* child = taggedNode(tag);
            // The child needs both tags: timelines find their node by the action tag that
            // taggedNode gives, while the tests look it up with getChildByTag, which goes by the
            // node's own tag.
            child->setTag(tag);
            root->addChild(child);
        }
        return root;
    }

    test::ScratchFolder folder;
};

TEST_F(StudioActionTimelineCacheTest, AContentIsParsedOnceUntilItsActionIsRemoved)
{
    ActionTimeline* first = cache()->loadAnimationActionWithContent("a.json", actionJson(10));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getDuration(), 10);
    // The name decides, not the content: the text with duration 20 is not parsed, and the action
    // with duration 10 comes back.
    EXPECT_EQ(cache()->loadAnimationActionWithContent("a.json", actionJson(20)), first);
    // No file a.json was written in this test, so the action can only come from the cache.
    EXPECT_EQ(cache()->loadAnimationActionWithFile("a.json"), first) << "the name is cached";
    EXPECT_EQ(cache()->loadAnimationActionWithContent("./a.json", actionJson(20))->getDuration(), 20)
        << "names are taken as spelled";
    // The extra reference keeps the first action alive after its removal. Otherwise the new action
    // might be allocated at the same address, and the comparison of pointers would prove nothing.
    first->retain();
    cache()->removeAction("a.json");
    // Removing a name that was never loaded must leave the cache as it is.
    cache()->removeAction("never.json");
    ActionTimeline* second = cache()->loadAnimationActionWithContent("a.json", actionJson(20));
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getDuration(), 20);
    first->release();
    // After the purge the name is free again, so the third text is parsed and its duration of 30
    // shows.
    cache()->purge();
    EXPECT_EQ(cache()->loadAnimationActionWithContent("a.json", actionJson(30))->getDuration(), 30);
}

TEST_F(StudioActionTimelineCacheTest, CreateActionReadsAFileOnceAndGivesClones)
{
    // Tweened from 0 to 100 over 10 frames, x is ten times the frame number: frame 3 gives 30 and
    // frame 7 gives 70.
    const std::string timelines = timelineJson("PositionFrame", 1, R"({"frameIndex": 0, "x": 0, "tween": true},
                                                                       {"frameIndex": 10, "x": 100})");
    writeFile("walk.json", actionJson(10, timelines, R"(, "speed": 2)"));
    ActionTimeline* one = cache()->createAction("walk.json");
    // The new duration of 99 would show up in the second action if the cache read the file again.
    writeFile("walk.json", actionJson(99));
    ActionTimeline* two = cache()->createAction("walk.json");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one, two);
    EXPECT_EQ(two->getDuration(), 10) << "the file is read once";
    // The speed comes from the file by way of the cached action, so this also checks that a clone
    // takes it over.
    EXPECT_EQ(two->getTimeSpeed(), 2);
    // Equal timelines: both move their own trees alike.
    KTNode* trees[] = {tree(1), tree(1)};
    // Each clone is bound to its own tree. If the clones shared timelines, the second start would
    // rebind those of the first, and one tree would stop moving.
    one->startWithTarget(trees[0]);
    two->startWithTarget(trees[1]);
    for (int frame : {0, 3, 7, 10}) {
        one->gotoFrame(frame);
        two->gotoFrame(frame);
        EXPECT_FLOAT_EQ(trees[0]->getChildByTag(1)->getPositionX(), frame * 10.0f);
        EXPECT_FLOAT_EQ(trees[1]->getChildByTag(1)->getPositionX(), frame * 10.0f);
    }
    // Only removing the name makes the cache read the file again and see the duration of 99.
    cache()->removeAction("walk.json");
    EXPECT_EQ(cache()->createAction("walk.json")->getDuration(), 99);
}

TEST_F(StudioActionTimelineCacheTest, FrameReadersApplyTheFilesOwnDefaults)
{
    // Each timeline has one frame and its own action tag, so child n shows what reader n did. Keys
    // are left out or out of range on purpose. The last two entries have no frameType and a
    // numeric one.
    const std::string timelines =
        timelineJson("ScaleFrame", 1, R"({"y": 2})") + "," +
        timelineJson("ColorFrame", 2, R"({"red": 300, "green": -1, "blue": 7, "alpha": 256})") + "," +
        timelineJson("ColorFrame", 3, "{}") + "," + timelineJson("AnchorFrame", 4, "{}") + "," +
        timelineJson("AnchorPointFrame", 5, R"({"x": 1, "y": 1})") + "," + timelineJson("VisibleFrame", 6, "{}") +
        "," + timelineJson("RotationSkewFrame", 7, R"({"x": 10, "y": 20})") + "," +
        timelineJson("SkewFrame", 8, R"({"x": 3, "y": 4})") + "," +
        timelineJson("RotationFrame", 9, R"({"rotation": 45})") + "," +
        timelineJson("ZOrderFrame", 10, R"({"value": 6})") + "," +
        timelineJson("PositionFrame", 11, R"({"x": 5, "y": 6})") + "," +
        timelineJson("InnerActionFrame", 12, R"({"innerActionType": 2, "startFrame": 4})") + "," +
        R"({"actionTag": 13, "frames": [{"x": 9}]}, {"frameType": 4, "actionTag": 14, "frames": [{}]})";
    ActionTimeline* action = cache()->loadAnimationActionWithContent("defaults.json", actionJson(5, timelines));
    ASSERT_NE(action, nullptr);
    KTNode* root = tree(14);
    action->startWithTarget(root);
    action->gotoFrame(0);
    const auto child = [root](int tag) { return root->getChildByTag(tag); };
    // The missing key becomes 0 and not the scale of 1 that a new node has, so the child
    // disappears in x.
    EXPECT_EQ(child(1)->getScaleX(), 0) << "a ScaleFrame without x has scale 0";
    EXPECT_EQ(child(1)->getScaleY(), 2);
    // Colour values keep their low 8 bits and are not clamped: 300 - 256 = 44, -1 becomes 255, and
    // the alpha of 256 becomes 0.
    EXPECT_EQ(child(2)->getColor().r, 44) << "300 cut to 8 bits";
    EXPECT_EQ(child(2)->getColor().g, 255);
    EXPECT_EQ(child(2)->getColor().b, 7);
    EXPECT_EQ(child(2)->getOpacity(), 0);
    EXPECT_EQ(child(3)->getOpacity(), 0) << "no keys: transparent black";
    EXPECT_EQ(child(3)->getColor().r, 0);
    EXPECT_EQ(child(4)->getAnchorPoint().x, 0);
    EXPECT_EQ(child(4)->getAnchorPoint().y, 0);
    // The unknown type leaves the anchor at 0, where the frame's values would have made it 1.
    EXPECT_EQ(child(5)->getAnchorPoint().x, 0) << "\"AnchorPointFrame\" is no type of the file";
    // A VisibleFrame without a value hides its node.
    EXPECT_FALSE(child(6)->isVisible());
    EXPECT_EQ(child(7)->getRotationX(), 10);
    EXPECT_EQ(child(7)->getRotationY(), 20);
    EXPECT_EQ(child(8)->getSkewX(), 3);
    EXPECT_EQ(child(8)->getSkewY(), 4);
    EXPECT_EQ(child(9)->getRotation(), 45);
    EXPECT_EQ(child(10)->getZOrder(), 6);
    EXPECT_EQ(child(11)->getPositionY(), 6);
    EXPECT_EQ(child(13)->getPositionX(), 0) << "a timeline without a type is dropped";
}

TEST_F(StudioActionTimelineCacheTest, FramesAreNotTweenedUnlessTheFileSaysSo)
{
    // The two timelines differ only in the tween key of their first frame.
    const std::string timelines =
        timelineJson("PositionFrame", 1, R"({"frameIndex": 0, "x": 0}, {"frameIndex": 10, "x": 100})") + "," +
        timelineJson("PositionFrame", 2,
                     R"({"frameIndex": 0, "x": 0, "tween": true}, {"frameIndex": 10, "x": 100})");
    ActionTimeline* action = cache()->loadAnimationActionWithContent("tween.json", actionJson(10, timelines));
    KTNode* root = tree(2);
    action->startWithTarget(root);
    action->gotoFrame(5);
    // Without tween the value of key frame 0 holds until frame 10 is reached. With it, frame 5
    // lies halfway and gives 50.
    EXPECT_EQ(root->getChildByTag(1)->getPositionX(), 0);
    EXPECT_EQ(root->getChildByTag(2)->getPositionX(), 50);
}

TEST_F(StudioActionTimelineCacheTest, EventFramesCarryTheirEventFromTheFile)
{
    const std::string timelines = timelineJson("EventFrame", 1, R"({"frameIndex": 2, "value": "hit"})");
    // No such file exists, so the result is null. That failure must not occupy the name, or the
    // content loaded next would not be parsed.
    ActionTimeline* action = cache()->createAction("events.json");
    EXPECT_EQ(action, nullptr);
    // The event is read into the cached action and then cloned, so both steps have to keep the
    // text "hit".
    action = ActionTimelineCache::getInstance()->loadAnimationActionWithContent("events.json",
                                                                               actionJson(4, timelines))->clone();
    test::FrameEventLog* log = eventLog();
    log->listenTo(action);
    action->startWithTarget(tree(1));
    action->gotoFrame(3);
    EXPECT_EQ(log->events, (Lines{"hit"}));
}

TEST_F(StudioActionTimelineCacheTest, KeyFramesOutOfOrderStayInFileOrder)
{
    const std::string timelines = timelineJson(
        "PositionFrame", 1, R"({"frameIndex": 10, "x": 100}, {"frameIndex": 0, "x": 0}, {"frameIndex": 5, "x": 50})");
    ActionTimeline* action = cache()->loadAnimationActionWithContent("order.json", actionJson(10, timelines));
    KTNode* root = tree(1);
    action->startWithTarget(root);
    // File order 10, 0, 5: the first key frame is the one at 10, the last
    // the one at 5 (sorted, frame 12 would lie past the one at 10).
    action->gotoFrame(12);
    // Frame 12 is not before the first key frame (10) and lies past the last one (5), so the last
    // one's x of 50 applies.
    EXPECT_EQ(root->getChildByTag(1)->getPositionX(), 50);
    action->gotoFrame(7);
    // Frame 7 is both before the first key frame (10) and past the last one (5). The result of 100
    // shows that the first key frame takes precedence.
    EXPECT_EQ(root->getChildByTag(1)->getPositionX(), 100);
    // Stepping through the unsorted list has no expected values; the walk only has to end without
    // leaving the list.
    for (int frame = 0; frame < 12; ++frame)
        action->stepToFrame(frame);
}

TEST_F(StudioActionTimelineCacheTest, AMissingOrBrokenFileIsNotCachedAndReadAgainLater)
{
    // The failures below print messages. They are captured here and searched at the end of the
    // test.
    testing::internal::CaptureStdout();
    EXPECT_EQ(cache()->createAction("later.json"), nullptr);
    EXPECT_EQ(cache()->loadAnimationActionWithFile("later.json"), nullptr);
    // Had the failure been cached, the name would still give null although the file now exists.
    writeFile("later.json", actionJson(7));
    ActionTimeline* found = cache()->createAction("later.json");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getDuration(), 7);

    // The text breaks off inside the object, so it exists as a file but does not parse.
    writeFile("broken.json", R"({"action": {"duration": )");
    EXPECT_EQ(cache()->createAction("broken.json"), nullptr);
    writeFile("empty.json", "");
    EXPECT_EQ(cache()->createAction("empty.json"), nullptr);
    // The corrected file has to be read under the same name, which shows that a parse failure is
    // not cached either.
    writeFile("broken.json", actionJson(3));
    ASSERT_NE(cache()->createAction("broken.json"), nullptr);
    EXPECT_EQ(cache()->createAction("broken.json")->getDuration(), 3);
    EXPECT_EQ(cache()->loadAnimationActionWithContent("text", "not json"), nullptr);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("later.json cannot be read"), std::string::npos) << output;
    EXPECT_NE(output.find("broken.json is no JSON"), std::string::npos) << output;
}

TEST_F(StudioActionTimelineCacheTest, ADocumentWithoutActionGivesTheEmptyActionCached)
{
    // Four valid JSON texts without a usable action: no action key, an array as the root, an
    // action that is a number, and timelines that are an object instead of an array.
    for (const char* text : {"{}", "[1, 2]", R"({"action": 4})", R"({"action": {"timelines": {"a": 1}}})"}) {
        SCOPED_TRACE(text);
        // The name is the same in each round, so without the purge the later texts would not be
        // parsed at all.
        cache()->purge();
        ActionTimeline* action = cache()->loadAnimationActionWithContent("none.json", text);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->getDuration(), 0);
        EXPECT_EQ(action->getTimeSpeed(), 1);
        // Unlike a failed parse, the empty action does take the name: the later text with duration
        // 9 is ignored.
        EXPECT_EQ(cache()->loadAnimationActionWithContent("none.json", actionJson(9)), action);
    }
}

TEST_F(StudioActionTimelineCacheTest, DestroyingTheInstanceForgetsTheCache)
{
    ActionTimelineCache* first = cache();
    cache()->loadAnimationActionWithContent("a.json", actionJson(10));
    ActionTimelineCache::destroyInstance();
    // The second call finds no instance and must do nothing.
    ActionTimelineCache::destroyInstance();
    // The new instance starts empty, so the name is parsed again and gives 20 instead of 10.
    EXPECT_EQ(cache()->loadAnimationActionWithContent("a.json", actionJson(20))->getDuration(), 20);
    (void)first;
    // Initialising again empties the cache too.
    cache()->init();
    EXPECT_EQ(cache()->loadAnimationActionWithContent("a.json", actionJson(30))->getDuration(), 30);
}

TEST_F(StudioActionTimelineCacheTest, DamagedDocumentsAreReadWithDefaultsOrRefused)
{
    // The values are picked for their limits: 2147483647 is the largest int frame index, and 1e39
    // is beyond the range of float, which ends near 3.4e38.
    const std::string timelines =
        timelineJson("PositionFrame", 1, R"({"frameIndex": 0, "x": 0, "tween": true}, {"frameIndex": 10, "x": 9})") +
        "," + timelineJson("ColorFrame", 1, R"({"frameIndex": 3, "red": 9, "alpha": 4, "tween": true})") + "," +
        timelineJson("EventFrame", 1, R"({"frameIndex": 4, "value": "e"})") + "," +
        timelineJson("ScaleFrame", 2, R"({"frameIndex": 2147483647, "x": 1e39})");
    const std::string json = actionJson(12, timelines, R"(, "speed": 1.5)");
    KTNode* root = tree(2);
    testing::internal::CaptureStdout();
    const auto play = [&](const std::string& name, const std::string& text) {
        ActionTimeline* action = cache()->loadAnimationActionWithContent(name, text);
        // A text that no longer parses gives null and is done; one that still parses is also
        // played.
        if (action == nullptr)
            return;
        action->startWithTarget(root);
        action->gotoFrameAndPlay(0);
        // Each step lasts four frames at speed 1. Even at that speed the four steps cover 16
        // frames, more than the duration of 12, so the intact values would also take the playback
        // past its end.
        for (int i = 0; i < 4; ++i)
            action->step(kStep * 4);
        // One frame before the start and the largest int, to try both ends of the key frame
        // search.
        action->gotoFrame(-5);
        action->gotoFrame(2147483647);
    };
    // Each copy gets its own name. Under a shared name the cache would return the first action
    // that parsed and skip the later texts.
    for (size_t length = 0; length < json.size(); length += 3)
        play("cut" + std::to_string(length), json.substr(0, length));
    for (size_t at = 0; at < json.size(); at += 2) {
        std::string flipped = json;
        // The flipped bit changes with the position: at 10 it is 1 << 2, which is 4. Since the
        // positions are even, bits 0, 2, 4 and 6 take turns.
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 8)));
        play("flip" + std::to_string(at), flipped);
    }
    // Ends the capture and drops the messages, which differ from copy to copy.
    testing::internal::GetCapturedStdout();
}

} // namespace
} // namespace kite
