// The progress timer: the vertices of radial and bar progress, when they are
// rebuilt, and what a bar shows read back.

#include "kite/core/special_nodes/KTProgressTimer.h"
#include "kite/core/sprite_nodes/KTSprite.h"

#include "core/gl/GLCallCounter.h"
#include "core/gl/ViewGLTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace kite {
namespace {

using test::recordedDraws;

// Builds timers over a 16-point gradient sprite and checks the vertices they draw for a given
// type, midpoint, change rate and percentage. Most checks read the recorded draw calls of a single
// visit, and the half bar is compared as pixels. Vertices are built when the percentage changes,
// so the tests set type, direction and midpoint first and the percentage last.
constexpr int kSide = 16;

class KTProgressTimerTest : public test::ViewGLTest
{
protected:
    KTProgressTimer* timer()
    {
        return KTProgressTimer::create(gradientSprite(0, 0, kSide));
    }

    /// The draws of one visit.
    static const std::vector<test::RecordedDraw>& drawsOf(KTNode* node)
    {
        // Without the reset, draws of earlier visits would be counted too. The result refers to
        // the recorder's own list, so read it before the next visit.
        test::resetGLCallCounts();
        node->visit();
        return recordedDraws();
    }
};

/// Alpha points (the sprite's unit square) scaled to the 16-point sprite.
std::vector<float> scaled(const std::vector<KTPoint>& alphaPoints)
{
    std::vector<float> xy;
    for (const KTPoint& p : alphaPoints) {
        // For example, the alpha point (1, 0.5) becomes the coordinates 16, 8.
        xy.push_back(p.x * kSide);
        xy.push_back(p.y * kSide);
    }
    return xy;
}

struct RadialCase {
    float percentage;
    bool reverse;
    std::vector<KTPoint> vertices;
};

TEST_F(KTProgressTimerTest, RadialProgressSweepsFromTwelveOClock)
{
    const KTPoint mid(0.5f, 0.5f);
    const KTPoint top(0.5f, 1);
    // The fan starts at the centre and the top, passes the corners already swept and ends where
    // the sweep meets the edge. At 25 % that is the corner (1, 1) and then (1, 0.5). At 62.5 % the
    // sweep is 225 degrees and ends exactly in the corner (0, 0), which appears once. At 100 % it
    // comes back to the top.
    const RadialCase cases[] = {
        {25, false, {mid, top, KTPoint(1, 1), KTPoint(1, 0.5f)}},
        {25, true, {mid, top, KTPoint(0, 1), KTPoint(0, 0.5f)}},
        {0.0001f, false, {mid, top, top}},
        {62.5f, false, {mid, top, KTPoint(1, 1), KTPoint(1, 0), KTPoint(0, 0)}},
        {100, false, {mid, top, KTPoint(1, 1), KTPoint(1, 0), KTPoint(0, 0), KTPoint(0, 1), top}},
    };
    for (const RadialCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percentage << " %" << (c.reverse ? " reversed" : ""));
        KTProgressTimer* t = timer();
        t->setReverseProgress(c.reverse);
        t->setPercentage(c.percentage);
        const auto& draws = drawsOf(t);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].mode, static_cast<GLenum>(GL_TRIANGLE_FAN));
        // The sizes must agree before the loop below indexes the positions.
        ASSERT_EQ(draws[0].positions.size(), c.vertices.size() * 2);
        const std::vector<float> expected = scaled(c.vertices);
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(draws[0].positions[i], expected[i], 1e-3) << "coordinate " << i;
    }

    // Back to 0 %: three vertices of no area.
    KTProgressTimer* t = timer();
    // A timer starts at 0, and setting the current value builds nothing, so it has to leave 0
    // first.
    t->setPercentage(50);
    t->setPercentage(0);
    ASSERT_EQ(drawsOf(t).size(), 1u);
    EXPECT_EQ(recordedDraws()[0].count, 3);
}

TEST_F(KTProgressTimerTest, OnlyANewPercentageRebuilds)
{
    KTProgressTimer* t = timer();
    t->setPercentage(0);
    EXPECT_TRUE(drawsOf(t).empty()) << "0 is the current value: nothing built";
    t->setPercentage(30);
    EXPECT_EQ(drawsOf(t).size(), 1u);
    t->setType(kKTProgressTimerTypeBar);
    EXPECT_TRUE(drawsOf(t).empty()) << "a new type drops the vertices";
    // 30 is still the current percentage after the change of type, so nothing is rebuilt. The 130
    // below is clamped to 100, which is a new value and builds the bar.
    t->setPercentage(30);
    EXPECT_TRUE(drawsOf(t).empty());
    t->setPercentage(130);
    EXPECT_EQ(t->getPercentage(), 100);
    ASSERT_EQ(drawsOf(t).size(), 1u);
    EXPECT_EQ(recordedDraws()[0].mode, static_cast<GLenum>(GL_TRIANGLE_STRIP));

    t->setReverseProgress(true);
    t->setPercentage(50);
    EXPECT_EQ(drawsOf(t).size(), 2u) << "a reversed bar: two strips";
}

TEST_F(KTProgressTimerTest, MidpointsAreClampedAndBarsStayInsideTheSprite)
{
    KTProgressTimer* t = timer();
    // The coordinates are clamped one by one to 0..1: 2 becomes 1 and -1 becomes 0.
    t->setMidpoint(KTPoint(2, -1));
    EXPECT_TRUE(t->getMidpoint().equals(KTPoint(1, 0)));

    t->setType(kKTProgressTimerTypeBar);
    t->setMidpoint(KTPoint(0.9f, 0.5f));
    t->setBarChangeRate(KTPoint(1, 1));
    // At 40 % the bar is 0.4 wide and high. Around x = 0.9 it would span 0.7 to 1.1, so it is
    // moved back by 0.1 to 0.6..1. Around y = 0.5 it fits as 0.3..0.7.
    t->setPercentage(40);
    const auto& draws = drawsOf(t);
    ASSERT_EQ(draws.size(), 1u);
    const std::vector<float> expected =
        scaled({KTPoint(0.6f, 0.7f), KTPoint(0.6f, 0.3f), KTPoint(1, 0.7f), KTPoint(1, 0.3f)});
    ASSERT_EQ(draws[0].positions.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(draws[0].positions[i], expected[i], 1e-3) << "coordinate " << i;
}

TEST_F(KTProgressTimerTest, AHorizontalBarAtHalfShowsTheLeftHalf)
{
    KTProgressTimer* t = timer();
    t->setType(kKTProgressTimerTypeBar);
    t->setMidpoint(KTPoint(0, 0.5f));
    t->setBarChangeRate(KTPoint(1, 0));
    t->setPercentage(50);
    t->setPosition(KTPoint(32, 32));
    const test::GLImage frame = frameOf([&] { t->visit(); });
    // The 16-point sprite centred on (32, 32) starts at (24, 24), and half of it is 8 pixels wide.
    EXPECT_TRUE(test::imagesNear(frame, painted(24, 24, kSide / 2, kSide, test::gradient)));
}

TEST_F(KTProgressTimerTest, ColourGoesToTheSpriteAndTheVertices)
{
    KTProgressTimer* t = timer();
    t->setPercentage(50);
    t->setColor(ktColor3B{10, 20, 30});
    t->setOpacity(40);
    EXPECT_EQ(t->getSprite()->getColor().g, 20);
    EXPECT_EQ(t->getOpacity(), 40);
    const auto& draws = drawsOf(t);
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_FALSE(draws[0].colors.empty());
    // The vertices are compared with the sprite's own quad, not with the values set, so the check
    // holds however the sprite combines colour and opacity.
    const ktColor4B top = t->getSprite()->getQuad().tl.colors;
    for (size_t i = 0; i < draws[0].colors.size(); i += 4) {
        EXPECT_EQ(draws[0].colors[i], top.r);
        EXPECT_EQ(draws[0].colors[i + 3], top.a);
    }
}

TEST_F(KTProgressTimerTest, ATimerNeedsASprite)
{
    EXPECT_EQ(KTProgressTimer::create(nullptr), nullptr);
    KTProgressTimer* t = timer();
    KTSprite* sprite = t->getSprite();
    // A null sprite is ignored and the timer keeps the one it has.
    t->setSprite(nullptr);
    EXPECT_EQ(t->getSprite(), sprite);
}

} // namespace
} // namespace kite
