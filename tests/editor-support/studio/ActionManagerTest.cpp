// The UI animations of layouts: how they are filed and found by file and
// animation name, playing once or looping, pausing and stopping on the
// director's scheduler, layouts destroyed under their animations, and a
// whole frame drawn after an animation played through the GUI reader.

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTPoolManager.h"

#include "core/director/DirectorTestSupport.h"
#include "editor-support/studio/AnimationTestSupport.h"

#include <memory>

namespace kite {
namespace {

using extension::ActionManager;
using extension::ActionObject;
using test::actionNodeJson;
using test::animationJson;
using test::keyframeJson;

// Plays the animations of a small layout and checks where its image ends up. load writes and reads
// the layout, which files its animations with the manager, and shows it in the scene, since
// actions wait while their node is not running. Tests then find an animation by file and name,
// play it and step time with frame, starting with frame(0) because an action's first step takes no
// time. Those that play one stop it at the end, as the scheduler holds a reference until then.
// kEnd is a small step past the nominal end, which moves of no time delay slightly.
constexpr float kEnd = 0.01f;

/// A 64 x 64 panel without background holding an 8 x 8 green image of action tag 7 (tag 1) at (10, 32).
const std::string kTree = test::widgetJson(
    "Panel", R"("width": 64, "height": 64, "adaptScreen": false, "colorType": 0)",
    test::widgetJson("ImageView", R"("tag": 1, "actiontag": 7, "x": 10, "y": 32, "fileNameData": )" +
                                      test::resourceJson("green.png", 0)));

/// "move": x from 0 to 40 over ids 0 to 10 (1 s at unit time 0.1).
std::string moveJson(const std::string& extra = R"("name": "move", "unittime": 0.1)")
{
    // extra replaces the whole default text, so a caller that leaves out the name or the unit time
    // gets an animation without it. The move lasts ten unit times, so 0.2 makes it 2 s. Tag 7 has
    // to match the actiontag in kTree.
    return animationJson(extra, actionNodeJson(7, keyframeJson(0, R"("positionx": 0, "positiony": 32)") + "," +
                                                      keyframeJson(10, R"("positionx": 40, "positiony": 32)")));
}

// Holds one layout at a time. The raw pointers are borrowed: the scene keeps the layout alive, and
// once both the scene and the autorelease pool have let go of it they dangle until the next load.
class StudioActionManagerTest : public test::AnimationTest
{
protected:
    /// Writes ui/shop/Shop.json (and its twin) with the animations and the
    /// green image, reads it in the chosen form and shows it.
    ui::Widget* load(const std::string& animations, bool binary = false)
    {
        writeLayout("ui/shop/Shop.json", test::animatedLayoutJson(kTree, animations));
        plainFile("ui/shop/green.png", 8, 8, {0, 255, 0, 255});
        root = read("ui/shop/Shop.json", binary);
        // The test finds the image by its tag 1, the animations by its action tag 7; the two
        // numbers are independent.
        widget = root != nullptr ? root->getChildByTag(1) : nullptr;
        // The previous layout leaves the scene only after the new one has been read. A failed read
        // leaves the scene empty and both pointers null.
        scene->removeAllChildren();
        if (root != nullptr)
            scene->addChild(root);
        return root;
    }

    ui::Widget* root = nullptr;
    KTNode* widget = nullptr;
};

// Two animations share a name and a third has none. Lookup returns the first of the pair, finds
// the nameless one under the empty string, and wants the bare file name.
TEST_F(StudioActionManagerTest, AnimationsAreFiledUnderTheFileNameWithoutFolders)
{
    load(moveJson() + "," + moveJson(R"("name": "move", "unittime": 0.2, "loop": true)") + "," +
         moveJson(R"("unittime": 0.3)"));
    ActionObject* move = animations()->getActionByName("Shop.json", "move");
    ASSERT_NE(move, nullptr);
    EXPECT_FLOAT_EQ(move->getUnitTime(), 0.1f) << "the first of two animations named alike";
    EXPECT_FALSE(move->getLoop());
    EXPECT_EQ(move->getActionNodes()->count(), 1u);
    ActionObject* unnamed = animations()->getActionByName("Shop.json", "");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_FLOAT_EQ(unnamed->getUnitTime(), 0.3f);
    // Every miss gives null: a path with folders, an unknown animation or file, and a null for
    // either argument. Playing an unknown name does the same.
    EXPECT_EQ(animations()->getActionByName("ui/shop/Shop.json", "move"), nullptr);
    EXPECT_EQ(animations()->getActionByName("Shop.json", "spin"), nullptr);
    EXPECT_EQ(animations()->getActionByName("Other.json", "move"), nullptr);
    EXPECT_EQ(animations()->getActionByName(nullptr, "move"), nullptr);
    EXPECT_EQ(animations()->getActionByName("Shop.json", nullptr), nullptr);
    EXPECT_EQ(animations()->playActionByName("Shop.json", "spin"), nullptr);

    // Read again, the layout's list is replaced.
    load(moveJson(R"("name": "move", "unittime": 0.5)"));
    ActionObject* again = animations()->getActionByName("Shop.json", "move");
    ASSERT_NE(again, nullptr);
    EXPECT_FLOAT_EQ(again->getUnitTime(), 0.5f);
    // The nameless animation was only in the first reading, so its absence shows that the list is
    // replaced and not added to.
    EXPECT_EQ(animations()->getActionByName("Shop.json", ""), nullptr);

    animations()->releaseActions();
    EXPECT_EQ(animations()->getActionByName("Shop.json", "move"), nullptr);
}

// Entries of a .csb must be kept apart: the loop flag of "a" must not reach "b", which gives none,
// and each animation has just its own one node.
TEST_F(StudioActionManagerTest, ABinaryLayoutGivesEachEntryItsAnimation)
{
    load(moveJson(R"("name": "a", "loop": true)") + "," + moveJson(R"("name": "b", "unittime": 0.2)") + "," +
             moveJson(R"("name": "c", "unittime": 0.3)"),
         true);
    EXPECT_EQ(animations()->getActionByName("Shop.json", "a"), nullptr) << "filed under the .csb name";
    // "a" gives no unit time and gets the .csb form's default of 0.1, where the JSON form would
    // leave 0.
    const struct {
        const char* name;
        float unitTime;
        bool loop;
    } cases[] = {{"a", 0.1f, true}, {"b", 0.2f, false}, {"c", 0.3f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ActionObject* action = animations()->getActionByName("Shop.csb", c.name);
        ASSERT_NE(action, nullptr);
        EXPECT_STREQ(action->getName(), c.name);
        EXPECT_FLOAT_EQ(action->getUnitTime(), c.unitTime);
        EXPECT_EQ(action->getLoop(), c.loop);
        EXPECT_EQ(action->getActionNodes()->count(), 1u);
    }
}

// This layout has no animation block at all. It must still load in both forms, and the empty name
// must find nothing, so no nameless animation is made up for it.
TEST_F(StudioActionManagerTest, ALayoutWithoutAnimationsFilesAnEmptyList)
{
    const std::string noBlock = R"({"version": "1.2.0.0", "designWidth": 64, "designHeight": 64, "widgetTree": )" +
                                kTree + "}";
    for (bool binary : {false, true}) {
        writeLayout("plain.json", noBlock);
        ASSERT_NE(read("plain.json", binary), nullptr);
        EXPECT_EQ(animations()->getActionByName(binary ? "plain.csb" : "plain.json", ""), nullptr);
    }
}

TEST_F(StudioActionManagerTest, AnAnimationPlayedOnceEndsAtItsLastKeyframesAndStaysScheduledUntilStop)
{
    load(moveJson());
    ActionObject* move = animations()->getActionByName("Shop.json", "move");
    ASSERT_NE(move, nullptr);
    EXPECT_FALSE(move->isPlaying());
    // Baseline taken before playing, so the later counts show the scheduler's one reference
    // whatever else holds the animation.
    const unsigned int filed = move->retainCount();
    // Away from the path of the move, so the check at (0, 32) proves that play itself poses the
    // widget, before any frame runs.
    widget->setPosition(KTPoint(60, 60));
    EXPECT_EQ(animations()->playActionByName("Shop.json", "move"), move);
    EXPECT_TRUE(move->isPlaying());
    EXPECT_TRUE(test::at(widget, 0, 32)) << "posed at time 0";
    EXPECT_EQ(move->retainCount(), filed + 1) << "held by the scheduler";
    frame(0);
    frame(0.5f);
    EXPECT_TRUE(test::at(widget, 20, 32));
    frame(0.5f);
    // After 1 s the widget is at its goal but the animation may not count as finished, because the
    // step of no time to the first keyframe took a moment too.
    frame(kEnd);
    EXPECT_TRUE(test::at(widget, 40, 32));
    EXPECT_FALSE(move->isPlaying());
    frame(0.5f);
    EXPECT_TRUE(test::at(widget, 40, 32));
    EXPECT_EQ(move->retainCount(), filed + 1) << "still scheduled";
    // Reaching the end clears isPlaying but keeps the animation scheduled; it takes stop to give
    // the reference back, even after a single play.
    move->stop();
    EXPECT_EQ(move->retainCount(), filed);
}

TEST_F(StudioActionManagerTest, ALoopingAnimationStartsAgainFromTimeZero)
{
    load(moveJson(R"("name": "move", "unittime": 0.1, "loop": true)"));
    ActionObject* move = animations()->playActionByName("Shop.json", "move");
    ASSERT_NE(move, nullptr);
    frame(0);
    frame(0.5f);
    frame(0.5f);
    EXPECT_TRUE(test::at(widget, 40, 32));
    // The frame in which the move ends poses it back at time 0 and starts it again.
    frame(kEnd);
    EXPECT_TRUE(test::at(widget, 0, 32));
    EXPECT_TRUE(move->isPlaying());
    // The new round runs fresh actions, whose first step again takes no time. After that, 0.25 s
    // moves x to 40 * 0.25 = 10.
    frame(0);
    frame(0.25f);
    EXPECT_TRUE(test::at(widget, 10, 32));
    move->stop();
}

TEST_F(StudioActionManagerTest, ALoopingAnimationOfNoTimeStartsAgainOncePerFrame)
{
    // Without a unit time the moves take no time: each frame ends the round
    // and starts the next, never more than once.
    load(moveJson(R"("name": "move", "loop": true)"));
    ActionObject* move = animations()->playActionByName("Shop.json", "move");
    ASSERT_NE(move, nullptr);
    for (int i = 0; i < 4; ++i) {
        // frame(0) starts the round's actions and the kEnd step finishes them, which poses the
        // widget back at 0 instead of leaving it at 40.
        frame(0);
        frame(kEnd);
        EXPECT_TRUE(test::at(widget, 0, 32));
    }
    EXPECT_TRUE(move->isPlaying());
    move->stop();
}

TEST_F(StudioActionManagerTest, PauseLeavesTheWidgetsMovingAndStopHaltsThem)
{
    load(moveJson());
    ActionObject* move = animations()->playActionByName("Shop.json", "move");
    ASSERT_NE(move, nullptr);
    frame(0);
    // Pausing does not reach the actions already running on the widget: 0.25 s later it has moved
    // on to 40 * 0.25 = 10, and isPlaying stays true.
    move->pause();
    frame(0.25f);
    EXPECT_TRUE(test::at(widget, 10, 32));
    EXPECT_TRUE(move->isPlaying());
    move->stop();
    EXPECT_FALSE(move->isPlaying());
    // Had the move gone on, x would now be 20.
    frame(0.25f);
    EXPECT_TRUE(test::at(widget, 10, 32));
    // Played again, it starts over.
    move->play();
    EXPECT_TRUE(test::at(widget, 0, 32));
    move->stop();
}

TEST_F(StudioActionManagerTest, ALayoutDestroyedUnderItsAnimationIsLeftAlone)
{
    // Destroyed while filed, then played.
    KTPoolManager::sharedPoolManager()->push();
    load(moveJson());
    // The layout dies only when both holders let go: the scene here, and the pool pushed above
    // when it is popped. After that root and widget dangle and must not be used before the next
    // load.
    scene->removeAllChildren();
    KTPoolManager::sharedPoolManager()->pop();
    ActionObject* move = animations()->playActionByName("Shop.json", "move");
    ASSERT_NE(move, nullptr);
    frame(0);
    frame(0.5f);
    // A node without its widget counts as done, so this single play is over after 0.5 s although
    // the move lasts 1 s.
    EXPECT_FALSE(move->isPlaying());
    // Nothing is checked afterwards: posing and stopping only have to get through without a
    // widget.
    move->updateToFrameByTime(0.5f);
    move->stop();

    // Destroyed while playing.
    KTPoolManager::sharedPoolManager()->push();
    load(moveJson(R"("name": "move", "unittime": 0.1, "loop": true)"));
    move = animations()->playActionByName("Shop.json", "move");
    ASSERT_NE(move, nullptr);
    frame(0);
    frame(0.25f);
    scene->removeAllChildren();
    KTPoolManager::sharedPoolManager()->pop();
    frame(0.25f);
    frame(0.25f);
    EXPECT_TRUE(move->isPlaying()) << "a looping animation of no widgets plays on";
    move->play();
    move->stop();
}

TEST_F(StudioActionManagerTest, PlayedThroughTheGuiReaderTheFrameShowsTheLastKeyframe)
{
    // Headless frames of a fixed 1/32 s.
    auto clock = std::make_shared<test::ManualClock>();
    KTDirector* director = KTDirector::sharedDirector();
    // The director keeps this function, so the lambda shares ownership of the clock instead of
    // referring to a local variable.
    director->setClock([clock](kt_timeval* now) {
        *now = clock->now;
        return 0;
    });
    // Changing clocks could otherwise reach the next frame as a wild time step. This first frame
    // runs with a delta of 0 and takes its time from the new clock.
    director->setNextDeltaTimeZero(true);
    director->drawScene();
    // Ids 0 to 5 at 0.1 s each make a move of 0.5 s.
    load(animationJson(R"("name": "move", "unittime": 0.1)",
                       actionNodeJson(7, keyframeJson(0, R"("positionx": 10, "positiony": 32)") + "," +
                                             keyframeJson(5, R"("positionx": 50, "positiony": 32)"))));
    EXPECT_EQ(ActionManager::shareManager()->playActionByName("Shop.json", "unknown"), nullptr);
    ActionObject* move = ActionManager::shareManager()->playActionByName("Shop.json", "move");
    ASSERT_NE(move, nullptr);
    // 24 frames of 1/32 s make 0.75 s, enough for the 0.5 s move and the frames that start and end
    // it. 1/32 is exact in binary, so the steps add up without rounding.
    for (int i = 0; i < 24; ++i) {
        clock->advance(1.0 / 32);
        director->drawScene();
    }
    const test::GLImage image = frameOf([&] { scene->visit(); });
    EXPECT_TRUE(test::pixelNear(image, 50, 32, {0, 255, 0, 255}));
    // The panel has no background and the 8-pixel image is now 40 away, so nothing is drawn at
    // this pixel.
    EXPECT_TRUE(test::pixelNear(image, 10, 32, {0, 0, 0, 0})) << "left its first keyframe";
    EXPECT_TRUE(test::at(widget, 50, 32));
    EXPECT_FALSE(move->isPlaying());
    move->stop();
}

} // namespace
} // namespace kite
