// The statistics display: three atlas labels over the engine's own digit
// strip, at the visible origin, refreshed at most every half second.

#include "kite/core/director/KTEGLViewProtocol.h"
#include "kite/core/label_nodes/KTLabelAtlas.h"

#include "DirectorTestSupport.h"
#include "support/FakeGLView.h"
#include "support/GLTestContext.h"

#include <string>

namespace kite {
namespace {

using namespace test;

class KTDirectorStatsTest : public DirectorTest
{
protected:
    void SetUp() override
    {
        GLTestContext* gl = GLTestContext::shared();
        ASSERT_NE(gl, nullptr) << "no headless GL ES 2.0 context";
        ASSERT_TRUE(gl->reset());
        DirectorTest::SetUp();
        director->setDisplayStats(true);
        director->setOpenGLView(&view);
    }

    void frame(double seconds)
    {
        clock().advance(seconds);
        director->drawScene();
    }

    FakeGLView view{64, 64};
};

TEST_F(KTDirectorStatsTest, ThreeLabelsStackAtTheVisibleOrigin)
{
    ASSERT_NE(director->getFPSLabel(), nullptr);
    EXPECT_TRUE(director->getFPSLabel()->getPosition().equals(KTPoint(0, 0)));
    EXPECT_TRUE(director->getSPFLabel()->getPosition().equals(KTPoint(0, 17)));
    EXPECT_TRUE(director->getDrawsLabel()->getPosition().equals(KTPoint(0, 34)));
    EXPECT_STREQ(director->getFPSLabel()->getString(), "00.0");
    EXPECT_TRUE(director->getSPFLabel()->getContentSize().equals(KTSize(60, 32)));

    // A letterboxed design moves them with the visible origin.
    view.setFrameSize(128, 64);
    view.setDesignResolutionSize(64, 64, kResolutionNoBorder);
    director->createStatsLabel();
    const KTPoint origin = view.getVisibleOrigin();
    EXPECT_TRUE(director->getDrawsLabel()->getPosition().equals(origin + KTPoint(0, 34)));
}

TEST_F(KTDirectorStatsTest, TextsRefreshAtMostEveryHalfSecond)
{
    frame(0); // the first frame's delta runs from the epoch: it refreshes
    const std::string first = director->getFPSLabel()->getString();
    frame(0.2);
    frame(0.2);
    EXPECT_EQ(director->getFPSLabel()->getString(), first);
    frame(0.2); // 0.6 s since the last refresh: three frames
    EXPECT_STREQ(director->getFPSLabel()->getString(), "5.0");
    EXPECT_EQ(std::string(director->getDrawsLabel()->getString()).size(), 4u); // "%4lu"
    const std::string spf = director->getSPFLabel()->getString();
    frame(0.1);
    EXPECT_EQ(director->getSPFLabel()->getString(), spf);
}

TEST_F(KTDirectorStatsTest, TheDigitsAreDrawn)
{
    frame(0.6);
    GLTestContext* gl = GLTestContext::shared();
    // Digits are white cells drawn over the cleared frame in the lower left.
    const GLImage image = gl->readPixels(0, 0, 48, 64);
    int white = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            white += image.pixel(x, y)[0] > 200 ? 1 : 0;
    EXPECT_GT(white, 40);
}

} // namespace
} // namespace kite
