// The motion streak: how many points it keeps, when it appends one, how
// the points fade, and the ribbon read back.

#include "kite/core/special_nodes/KTMotionStreak.h"

#include "core/gl/GLCallCounter.h"
#include "core/gl/ViewGLTest.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

using test::recordedDraws;

// Drives a streak by moving it and stepping its time, then checks the ribbon through the recorded
// draw calls or the pixels read back. A position takes effect in the next update, which appends a
// point or ages the old ones, and a visit then draws the ribbon. The draw records are shared, so
// the helper that counts points clears them before its own visit.
constexpr ktColor3B kRed = {255, 0, 0};

class KTMotionStreakTest : public test::ViewGLTest
{
protected:
    KTMotionStreak* streak(float fade, float minSeg, float stroke)
    {
        KTTexture2D* white = texture(test::makePixels(4, 4, [](int, int) { return test::RGBA{255, 255, 255, 255}; }));
        return KTMotionStreak::create(fade, minSeg, stroke, kRed, white);
    }

    /// The ribbon's points as drawn (0 when nothing is drawn).
    static int drawnPoints(KTMotionStreak* s)
    {
        test::resetGLCallCounts();
        s->visit();
        // A point of the ribbon is drawn as two vertices, one on either side, so a draw of 6
        // vertices means 3 points.
        return recordedDraws().empty() ? 0 : recordedDraws().back().count / 2;
    }

    /// Moves to (x, 0) and runs one frame of dt seconds.
    static void moveTo(KTMotionStreak* s, float x, float dt = 0.0001f)
    {
        // The position must be set before the update, because the update is what turns it into a
        // point.
        s->setPosition(KTPoint(x, 0));
        s->update(dt);
    }
};

TEST_F(KTMotionStreakTest, TheFadeTimeSetsHowManyPointsAreKept)
{
    // Both pairs fit 60 points per second of fade plus two: 0.5 x 60 + 2 = 32 and 2 x 60 + 2 =
    // 122.
    for (auto [fade, kept] : {std::pair{0.5f, 32}, std::pair{2.0f, 122}}) {
        SCOPED_TRACE(fade);
        KTMotionStreak* s = streak(fade, 1, 4);
        // Ten moves more than fit, so the count is seen to stop. Their 0.0001 s steps add up to
        // about 0.013 s at most, too short for points to die of age.
        for (int i = 0; i < kept + 10; ++i)
            moveTo(s, float(i * 10));
        EXPECT_EQ(drawnPoints(s), kept);
    }
}

TEST_F(KTMotionStreakTest, APointIsAppendedOnlyAfterAFarEnoughMove)
{
    // A minimum segment of -1 selects stroke / 5, here 2 points. The move to 3 passes it, and so
    // does the next one to 6.
    KTMotionStreak* s = streak(1, -1, 10);
    s->update(0.1f);
    EXPECT_FALSE(s->isStartingPositionInitialized());
    EXPECT_EQ(drawnPoints(s), 0) << "nothing before the first position";

    moveTo(s, 0);
    EXPECT_EQ(drawnPoints(s), 0) << "one point draws nothing";
    EXPECT_TRUE(s->getPosition().equals(KTPointZero)) << "the node itself stays";
    moveTo(s, 1.5f);
    moveTo(s, 3);
    EXPECT_EQ(drawnPoints(s), 2) << "1.5 is below the minimum segment of stroke / 5";
    moveTo(s, 6);
    EXPECT_EQ(drawnPoints(s), 3);
    EXPECT_EQ(recordedDraws().back().count, 6);
    s->reset();
    EXPECT_EQ(drawnPoints(s), 0);
}

TEST_F(KTMotionStreakTest, PointsFadeOverTheFadeTimeAndTintingKeepsTheirAlpha)
{
    KTMotionStreak* s = streak(1, 1, 4);
    // Steps of 0 s append both points without ageing them, so they fade in step.
    moveTo(s, 0, 0);
    moveTo(s, 10, 0);
    s->update(0.5f);
    ASSERT_EQ(drawnPoints(s), 2);
    const std::vector<unsigned char>& halfway = recordedDraws().back().colors;
    // Two points of two vertices with four colour bytes make 16. Byte 3 is the first vertex's
    // alpha and byte 15 the last one's.
    ASSERT_EQ(halfway.size(), 16u);
    EXPECT_EQ(halfway[0], 255);
    EXPECT_EQ(halfway[3], 127) << "trunc(0.5 x 255)";
    EXPECT_EQ(halfway[15], 127);

    s->tintWithColor(ktColor3B{10, 20, 30});
    ASSERT_EQ(drawnPoints(s), 2);
    const std::vector<unsigned char>& tinted = recordedDraws().back().colors;
    EXPECT_EQ(tinted[0], 10);
    EXPECT_EQ(tinted[6], 30);
    EXPECT_EQ(tinted[7], 127);

    // The two half-second steps add up to the whole fade time of 1 s.
    s->update(0.5f);
    EXPECT_EQ(drawnPoints(s), 0) << "both points died; the position came back as the only point";
}

TEST_F(KTMotionStreakTest, TheRibbonIsDrawnInTheParentsSpace)
{
    KTMotionStreak* s = streak(1, 1, 8);
    KTNode* parent = KTNode::create();
    parent->setPosition(KTPoint(0, 32));
    parent->addChild(s);
    for (float x : {8.0f, 24.0f, 40.0f, 56.0f})
        moveTo(s, x);
    const test::GLImage frame = frameOf([&] { parent->visit(); });
    // The parent lifts the ribbon to y = 32, and a stroke of 8 covers y from 28 to 36. Rows 38 and
    // 26 therefore stay clear.
    EXPECT_TRUE(test::pixelNear(frame, 32, 32, {255, 0, 0, 255}, 2));
    EXPECT_TRUE(test::pixelNear(frame, 32, 38, {0, 0, 0, 0}));
    EXPECT_TRUE(test::pixelNear(frame, 32, 26, {0, 0, 0, 0}));
}

TEST_F(KTMotionStreakTest, AStreakNeedsATextureAndAFadeTime)
{
    EXPECT_EQ(KTMotionStreak::create(1, 1, 4, kRed, static_cast<KTTexture2D*>(nullptr)), nullptr);
    EXPECT_EQ(KTMotionStreak::create(1, 1, 4, kRed, "no-such-image.png"), nullptr);
    EXPECT_EQ(KTMotionStreak::create(1, 1, 4, kRed, static_cast<const char*>(nullptr)), nullptr);
    for (float fade : {0.0f, -1.0f, 1e9f})
        EXPECT_EQ(streak(fade, 1, 4), nullptr) << fade;
}

} // namespace
} // namespace kite
