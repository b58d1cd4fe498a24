// Scaling avatar pictures: the sizes the shorter side gives, the centred
// fill with the overflow cut, the JPEG round trip of small pictures and
// the colours the filter keeps.

#include "kite/core/gl/KTImage.h"
#include "kite/core/objects/KTGeometry.h"
#include "kite/game_client/PNUtils.h"
#include "support/ObjectTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace kite::test {
namespace {

using Colour = std::vector<unsigned char>;  // R, G, B, A

class PNUtilsTest : public ObjectTest
{
protected:
    /// An image of width x height whose pixel (x, y) is paint(x, y).
    static KTImage* image(unsigned width, unsigned height, const std::function<Colour(unsigned, unsigned)>& paint)
    {
        // Filled row by row from y = 0, four bytes a pixel; pixel() relies on the same layout.
        std::vector<unsigned char> rgba;
        for (unsigned y = 0; y < height; ++y) {
            for (unsigned x = 0; x < width; ++x) {
                const Colour c = paint(x, y);
                rgba.insert(rgba.end(), c.begin(), c.end());
            }
        }
        auto* result = new KTImage();
        // The autorelease pool owns the image, so tests use it without releasing it and must not
        // keep it beyond the pool.
        result->autorelease();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_TRUE(result->initWithImageData(rgba.data(), int(rgba.size()), KTImage::kFmtRawData, int(width),
                                              int(height), 8));
        return result;
    }

    static KTImage* plain(unsigned width, unsigned height, const Colour& colour = {40, 120, 200, 255})
    {
        return image(width, height, [colour](unsigned, unsigned) { return colour; });
    }

    static Colour pixel(KTImage* image, unsigned x, unsigned y)
    {
        // Assumes four bytes a pixel and no padding between rows. The coordinates are not checked,
        // so they must lie inside the image.
        const unsigned char* p = image->getData() + (size_t(y) * image->getWidth() + x) * 4;
        return Colour(p, p + 4);
    }

    static void expectNear(const Colour& expected, const Colour& actual, int tolerance)
    {
        for (size_t c = 0; c < 4; ++c)
            EXPECT_LE(std::abs(int(expected[c]) - int(actual[c])), tolerance) << "component " << c;
    }
};

TEST_F(PNUtilsTest, TheShorterSideBecomesTheMaximumWidth)
{
    // 300 x 200 with a maximum of 90 is scaled by 90 / 200 = 0.45, which makes the longer side
    // 135. For 301 the result is 135.45, and the fraction is dropped. A shorter side that is
    // already 90 or less, as in 90 x 400 and 80 x 80, leaves the size alone: pictures are never
    // enlarged here.
    struct Case
    {
        unsigned width, height;
        int maxWidth;
        unsigned scaledWidth, scaledHeight;
    } cases[] = {
        {300, 200, 90, 135, 90}, {200, 300, 90, 90, 135}, {640, 640, 120, 120, 120},
        {90, 400, 90, 90, 400},  {80, 80, 90, 80, 80},    {301, 200, 90, 135, 90},
    };
    for (const Case& c : cases) {
        KTImage* scaled = PNUtils::imageByScalingToMaxSize(plain(c.width, c.height), c.maxWidth);
        ASSERT_NE(nullptr, scaled) << c.width << "x" << c.height;
        EXPECT_EQ(c.scaledWidth, scaled->getWidth()) << c.width << "x" << c.height;
        EXPECT_EQ(c.scaledHeight, scaled->getHeight()) << c.width << "x" << c.height;
        // The result has been through JPEG, which does not keep colours exactly, hence the
        // tolerance of 3.
        expectNear({40, 120, 200, 255}, pixel(scaled, scaled->getWidth() / 2, scaled->getHeight() / 2), 3);
    }
    EXPECT_EQ(nullptr, PNUtils::imageByScalingToMaxSize(nullptr, 90));
}

TEST_F(PNUtilsTest, ASmallPictureIsOnlyReencodedAndLosesItsAlphaOverBlack)
{
    KTImage* half = plain(60, 40, {200, 100, 50, 128});
    KTImage* result = PNUtils::imageByScalingToMaxSize(half, 90);
    ASSERT_NE(nullptr, result);
    // Even without scaling the result is a new image, not the source handed back.
    ASSERT_NE(half, result);
    EXPECT_EQ(60, result->getWidth());
    EXPECT_EQ(40, result->getHeight());
    // Over black each component is multiplied by 128 / 255: 200 becomes about 100, 100 about 50
    // and 50 about 25. JPEG has no alpha, so the result is opaque.
    expectNear({100, 50, 25, 255}, pixel(result, 30, 20), 4);
}

TEST_F(PNUtilsTest, TheFillIsCentredAndTheOverflowCut)
{
    // Three vertical bands, red | green | blue, 300 x 100 into 100 x 100:
    // the middle band fills the result.
    KTImage* bands = image(300, 100, [](unsigned x, unsigned) {
        return x < 100 ? Colour{255, 0, 0, 255} : x < 200 ? Colour{0, 255, 0, 255} : Colour{0, 0, 255, 255};
    });
    // The scale is the larger of 100 / 300 and 100 / 100, so the picture keeps its size and 100
    // columns go on each side. What stays is x from 100 to 199, the green band; the checks near
    // both edges would show an off-centre cut.
    KTImage* square = PNUtils::imageByScalingAndCroppingForSourceImage(bands, KTSize(100, 100));
    ASSERT_NE(nullptr, square);
    expectNear({0, 255, 0, 255}, pixel(square, 1, 50), 0);
    expectNear({0, 255, 0, 255}, pixel(square, 98, 50), 0);

    // Rows top | bottom, 40 x 80 shrunk by half into 20 x 20: the middle half of the height stays.
    KTImage* rows = image(40, 80, [](unsigned, unsigned y) {
        return y < 40 ? Colour{255, 255, 255, 255} : Colour{0, 0, 0, 255};
    });
    // At half size the rows become 20 x 40, and 10 rows are cut at the top and bottom. The border
    // at source row 40 lands on result row 10, so rows 2 and 17 lie well clear of any blending.
    KTImage* cut = PNUtils::imageByScalingAndCroppingForSourceImage(rows, KTSize(20, 20));
    ASSERT_NE(nullptr, cut);
    expectNear({255, 255, 255, 255}, pixel(cut, 10, 2), 0);
    expectNear({0, 0, 0, 255}, pixel(cut, 10, 17), 0);
}

TEST_F(PNUtilsTest, TheSameSizeIsAnExactCopyAndShrinkingAveragesWithoutDarkeningTransparentEdges)
{
    KTImage* checker = image(8, 8, [](unsigned x, unsigned y) {
        return (x + y) % 2 ? Colour{255, 255, 255, 255} : Colour{0, 0, 0, 255};
    });
    // At the same size no neighbour may blend in, so the pixels are compared without a tolerance.
    KTImage* copy = PNUtils::imageByScalingAndCroppingForSourceImage(checker, KTSize(8, 8));
    ASSERT_NE(nullptr, copy);
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_EQ(pixel(checker, i, 7 - i), pixel(copy, i, 7 - i));
    KTImage* grey = PNUtils::imageByScalingAndCroppingForSourceImage(checker, KTSize(2, 2));
    // Half black and half white average to 127.5; the tolerance leaves room for how the filter
    // weighs the pixels.
    expectNear({128, 128, 128, 255}, pixel(grey, 0, 0), 20);

    // Red next to fully transparent pixels stays red where it is seen.
    KTImage* edge = image(8, 8, [](unsigned x, unsigned) {
        return x < 4 ? Colour{255, 0, 0, 255} : Colour{0, 0, 0, 0};
    });
    KTImage* small = PNUtils::imageByScalingAndCroppingForSourceImage(edge, KTSize(2, 2));
    const Colour left = pixel(small, 0, 0);
    // The transparent pixels are black underneath. Averaging them in without regard to alpha would
    // pull red below 255; weighted by alpha they add nothing to the colour and only lower the
    // opacity.
    EXPECT_EQ(255, left[0]);
    EXPECT_GT(left[3], 128);
}

TEST_F(PNUtilsTest, NoPictureCanBeDrawnIntoAnEmptyOrHugeSize)
{
    KTImage* source = plain(4, 4);
    // A zero, a negative and an overly large side each give null instead of an image, and so does
    // a maximum width of 0 below.
    for (const KTSize& size : {KTSize(0, 10), KTSize(10, -1), KTSize(100000, 10)})
        EXPECT_EQ(nullptr, PNUtils::imageByScalingAndCroppingForSourceImage(source, size));
    EXPECT_EQ(nullptr, PNUtils::imageByScalingToMaxSize(source, 0));
}

} // namespace
} // namespace kite::test
