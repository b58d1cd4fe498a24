// Every filter of the catalogue on the fixture texture (opaque colours, mid
// grey, a transparent quadrant, sharp edges): drawn live by a one-filter
// sprite and baked by a one-filter chain, the read-back pixels equal the
// filter's formula computed on the CPU within 2/255 per channel. Blurs are
// checked over the whole sprite, so along their edge profiles as well as on
// the flat areas; their parameters keep every tap clear of texel borders.

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTString.h"
#include "kite/external/extra/filters/KTBrightnessFilter.h"
#include "kite/external/extra/filters/KTContrastFilter.h"
#include "kite/external/extra/filters/KTDropShadowFilter.h"
#include "kite/external/extra/filters/KTExposureFilter.h"
#include "kite/external/extra/filters/KTFilteredSpriteWithMulti.h"
#include "kite/external/extra/filters/KTGammaFilter.h"
#include "kite/external/extra/filters/KTGaussianHBlurFilter.h"
#include "kite/external/extra/filters/KTGaussianVBlurFilter.h"
#include "kite/external/extra/filters/KTGrayFilter.h"
#include "kite/external/extra/filters/KTHBlurFilter.h"
#include "kite/external/extra/filters/KTHazeFilter.h"
#include "kite/external/extra/filters/KTHueFilter.h"
#include "kite/external/extra/filters/KTMaskFilter.h"
#include "kite/external/extra/filters/KTMotionBlurFilter.h"
#include "kite/external/extra/filters/KTRGBFilter.h"
#include "kite/external/extra/filters/KTSaturationFilter.h"
#include "kite/external/extra/filters/KTSharpenFilter.h"
#include "kite/external/extra/filters/KTVBlurFilter.h"
#include "kite/external/extra/filters/KTZoomBlurFilter.h"

#include "external/extra/filters/FilterTestSupport.h"

#include <string>
#include <vector>

namespace kite::test {
namespace {

using namespace extension;

Colour perChannel(const Colour& c, const std::function<double(double)>& f)
{
    return {f(c.r), f(c.g), f(c.b), c.a};
}

// Alpha takes no part, so callers pass it on or replace it themselves.
double dot3(const Colour& c, double r, double g, double b)
{
    return c.r * r + c.g * g + c.b * b;
}

constexpr double kTapWeights[4] = {0.15, 0.12, 0.09, 0.05};

/// 0.18 (or `centre`) x c plus the four weighted pairs at +-k x step.
Colour ninePairs(const Sampler& s, double u, double v, double du, double dv, double centre)
{
    Colour sum = s(u, v) * centre;
    for (int k = 1; k <= 4; ++k)
        sum = sum + (s(u + k * du, v + k * dv) + s(u - k * du, v - k * dv)) * kTapWeights[k - 1];
    return sum;
}

/// The 15-tap blur of radius r along (dx, dy).
Colour fifteenTaps(const Sampler& s, double u, double v, double r, double dx, double dy)
{
    // Outermost pair first, the reverse of kTapWeights. Counted twice and added to the centre
    // weight they come to about 1, so flat areas keep their value.
    static const double kWeights[7] = {0.0044299121055113265, 0.00895781211794, 0.0215963866053, 0.0443683338718,
                                       0.0776744219933,       0.115876621105,   0.147308056121};
    Colour sum = s(u, v) * 0.159576912161;
    for (int i = 0; i < 7; ++i) {
        // i = 0 gives the full radius r and i = 6 gives r / 7, so neighbouring taps lie r / 7
        // apart.
        const double o = r / 7.0 * (7 - i);
        sum = sum + (s(u - o * dx, v - o * dy) + s(u + o * dx, v + o * dy)) * kWeights[i];
    }
    return sum;
}

// Turns the colour about the grey axis in YIQ space, leaving luma y and the chroma length as they
// are. The adjust angle is in radians: the table passes M_PI / 2 for a filter created with 90.
Colour hueRotated(const Colour& c, double adjust)
{
    const double y = dot3(c, 0.299, 0.587, 0.114);
    double i = dot3(c, 0.595716, -0.274453, -0.321263);
    double q = dot3(c, 0.211456, -0.522591, 0.31135);
    // Hue and chroma must both be taken before q and i are overwritten below. For a quarter turn
    // the new i is the old q and the new q is minus the old i. Grey has almost no chroma, so it
    // hardly changes.
    const double hue = std::atan2(q, i) - adjust;
    const double chroma = std::sqrt(i * i + q * q);
    q = chroma * std::sin(hue);
    i = chroma * std::cos(hue);
    return {y + 0.9563 * i + 0.6210 * q, y - 0.2721 * i - 0.6474 * q, y - 1.1070 * i + 1.7046 * q, c.a};
}

// Darkens towards the corners, then mixes in a sepia tone. fx and fy are pixel positions in the
// render target, not texture coordinates, so the result depends on where the sprite is drawn.
Colour dropShadow(const Colour& c, double fx, double fy)
{
    const double res = kTexSide;
    const double px = fx / res - 0.5;
    const double py = fy / res - 0.5;
    const double len = std::sqrt(px * px + py * py);
    // The ramp runs backwards: 1 up to a distance of 0.30 from the centre and 0 from 0.75 on.
    // Halfway, at 0.525, t is 0.5 and the smoothed vignette is 0.5 too.
    const double t = clamp01((len - 0.75) / (0.30 - 0.75));
    const double vignette = t * t * (3 - 2 * t);
    // Half of the vignette is applied, so a channel is scaled by (1 + vignette) / 2: by 0.75 at a
    // vignette of 0.5, and by no less than 0.5.
    const Colour rgb = perChannel(c, [&](double x) { return x + (x * vignette - x) * 0.5; });
    const double gray = dot3(rgb, 0.299, 0.587, 0.144);
    const double sepia[3] = {gray * 1.2, gray, gray * 0.8};
    // The colour moves three quarters of the way to sepia. Alpha is 1 whatever c.a was, so
    // transparent texels are drawn opaque.
    return {rgb.r + (sepia[0] - rgb.r) * 0.75, rgb.g + (sepia[1] - rgb.g) * 0.75, rgb.b + (sepia[2] - rgb.b) * 0.75,
            1.0};
}

// Step sizes: the 15-tap blurs step 0.37 texel, the 9-tap ones too.
constexpr double kBlurRadius = 0.37 * 7 / kTexSide;
// The formulas divide by 1024 again, which leaves a step of 0.37 texel. From a texel centre the
// taps on one side fall at 0.87, 1.24, 1.61 and 1.98 texels, the last just 0.02 short of a border.
constexpr double kGaussianRadius = 0.37 / kTexSide * 1024;

/// The mask of the mask filter: opaque left half, transparent right half.
RGBA maskTexel(int x, int)
{
    // The mask entry's formula tests u < 0.5 and relies on this split; move both together.
    return x < kTexSide / 2 ? RGBA{255, 255, 255, 255} : RGBA{0, 0, 0, 0};
}

// Holds a maker instead of a filter because the table is built while the tests are registered,
// before any SetUp() has run.
struct Case {
    const char* name;
    std::function<KTFilter*()> make;
    Formula formula;
};

const std::vector<Case>& cases()
{
    // Parameters appear twice in an entry, in the maker and in the formula, and must change
    // together. A formula receives the sampler, the texture coordinates u and v, and the pixel
    // position fx, fy, which only the drop shadow reads.
    static const std::vector<Case> table = {
        {"brightness", [] { return KTBrightnessFilter::create(0.25f); },
         [](const Sampler& s, double u, double v, double, double) {
             return perChannel(s(u, v), [](double x) { return x + 0.25; });
         }},
        {"contrast", [] { return KTContrastFilter::create(1.5f); },
         [](const Sampler& s, double u, double v, double, double) {
             // 0.5 is the fixed point: 0.5 stays, while 0.25 drops to 0.125.
             return perChannel(s(u, v), [](double x) { return (x - 0.5) * 1.5 + 0.5; });
         }},
        {"exposure", [] { return KTExposureFilter::create(1); },
         [](const Sampler& s, double u, double v, double, double) {
             return perChannel(s(u, v), [](double x) { return x * 2; });
         }},
        {"gamma", [] { return KTGammaFilter::create(2); },
         [](const Sampler& s, double u, double v, double, double) {
             return perChannel(s(u, v), [](double x) { return x * x; });
         }},
        {"saturation", [] { return KTSaturationFilter::create(0.5f); },
         [](const Sampler& s, double u, double v, double, double) {
             const Colour c = s(u, v);
             // The weights add up to 1, so grey texels keep their value at any saturation.
             const double l = dot3(c, 0.2125, 0.7154, 0.0721);
             return perChannel(c, [&](double x) { return l + (x - l) * 0.5; });
         }},
        {"hue", [] { return KTHueFilter::create(90); },
         [](const Sampler& s, double u, double v, double, double) { return hueRotated(s(u, v), M_PI / 2); }},
        {"rgb", [] { return KTRGBFilter::create(0.5f, 1.2f, 0.8f); },
         [](const Sampler& s, double u, double v, double, double) {
             const Colour c = s(u, v);
             return Colour{c.r * 0.5, c.g * 1.2, c.b * 0.8, c.a};
         }},
        {"haze", [] { return KTHazeFilter::create(0.2f, 0.3f); },
         [](const Sampler& s, double u, double v, double, double) {
             const Colour c = s(u, v);
             // d grows with v from 0.2 to at most 0.5, so the divisor 1 - d below stays positive.
             const double d = v * 0.3 + 0.2;
             auto lift = [&](double x) { return (x - d) / (1 - d); };
             // Alpha is lifted like the colours. A value of 1 stays 1, but 0 turns negative: at d
             // = 0.2 it becomes -0.25.
             return Colour{lift(c.r), lift(c.g), lift(c.b), lift(c.a)};
         }},
        {"gray", [] { return KTGrayFilter::create(); },
         [](const Sampler& s, double u, double v, double, double) {
             const Colour c = s(u, v);
             const double g = dot3(c, 0.299, 0.587, 0.114);
             return Colour{g, g, g, c.a};
         }},
        {"sharpen", [] { return KTSharpenFilter::create(0.5f, 1.0f / kTexSide, 1.0f / kTexSide); },
         [](const Sampler& s, double u, double v, double, double) {
             const double step = 1.0 / kTexSide;
             // Kept apart from the sum because the result takes its alpha from this neighbour, not
             // from the centre texel.
             const Colour bottom = s(u, v - step);
             const Colour edges = s(u - step, v) + s(u + step, v) + s(u, v + step) + bottom;
             const Colour c = s(u, v);
             // The centre weight 3 is 1 + 4 x 0.5, so it balances the four neighbours: flat grey
             // gives 0.5 x 3 - 2.0 x 0.5 = 0.5. Only edges change.
             return Colour{c.r * 3 - edges.r * 0.5, c.g * 3 - edges.g * 0.5, c.b * 3 - edges.b * 0.5, bottom.a};
         }},
        {"drop shadow", [] { return KTDropShadowFilter::create(); },
         [](const Sampler& s, double u, double v, double fx, double fy) { return dropShadow(s(u, v), fx, fy); }},
        {"horizontal blur", [] { return KTHBlurFilter::create(float(kBlurRadius)); },
         [](const Sampler& s, double u, double v, double, double) { return fifteenTaps(s, u, v, kBlurRadius, 1, 0); }},
        {"vertical blur", [] { return KTVBlurFilter::create(float(kBlurRadius)); },
         [](const Sampler& s, double u, double v, double, double) { return fifteenTaps(s, u, v, kBlurRadius, 0, 1); }},
        {"gaussian horizontal blur", [] { return KTGaussianHBlurFilter::create(float(kGaussianRadius)); },
         [](const Sampler& s, double u, double v, double, double) {
             return ninePairs(s, u, v, kGaussianRadius / 1024, 0, 0.16);
         }},
        {"gaussian vertical blur", [] { return KTGaussianVBlurFilter::create(float(kGaussianRadius)); },
         [](const Sampler& s, double u, double v, double, double) {
             return ninePairs(s, u, v, 0, kGaussianRadius / 1024, 0.16);
         }},
        {"zoom blur", [] { return KTZoomBlurFilter::create(1.7f, 0.5f, 0.5f); },
         [](const Sampler& s, double u, double v, double, double) {
             // The step is proportional to the distance from the centre: 0.0085 at u = 0 and
             // nothing at u = 0.5, where all nine taps read one texel and the colour is unchanged.
             return ninePairs(s, u, v, 0.01 * (0.5 - u) * 1.7, 0.01 * (0.5 - v) * 1.7, 0.18);
         }},
        {"motion blur", [] { return KTMotionBlurFilter::create(1.3f, 0); },
         [](const Sampler& s, double u, double v, double, double) {
             // Steps of 1.3 texels put the farthest pair 5.2 texels away.
             return ninePairs(s, u, v, 1.3 / kTexSide, 0, 0.18);
         }},
        {"mask", [] { return KTMaskFilter::create(KTString::create("mask.png")); },
         [](const Sampler& s, double u, double v, double, double) { return s(u, v) * (u < 0.5 ? 1.0 : 0.0); }},
    };
    return table;
}

class FilterCatalogueTest : public FilterGLTest, public ::testing::WithParamInterface<Case>
{
protected:
    void SetUp() override
    {
        FilterGLTest::SetUp();
        // The mask entry's maker names this file, so it is written before the test body calls
        // make().
        writePngFile("mask.png", makePixels(kTexSide, kTexSide, maskTexel));
    }
};

TEST_P(FilterCatalogueTest, AOneFilterSpriteDrawsTheFormula)
{
    const Case& c = GetParam();
    KTSprite* sprite = oneFilterSprite(c.make());
    const GLImage frame = render(sprite);
    const Sampler sampler;
    const GLImage expected = expectedFrame([&](int i, int j) {
        // The 0.5 picks the pixel centre. The sprite's offset belongs in the position because this
        // pass draws straight into the frame.
        return blendedOverTransparent(c.formula(sampler, uOf(i), vOf(j), kSpriteX + i + 0.5, kSpriteY + j + 0.5));
    });
    EXPECT_TRUE(imagesNear(frame, expected, 2, "one"));
}

TEST_P(FilterCatalogueTest, AOneFilterChainBakesTheFormula)
{
    const Case& c = GetParam();
    KTFilteredSpriteWithMulti* sprite = KTFilteredSpriteWithMulti::createWithTexture(fixture());
    sprite->setFilters(KTArray::createWithObject(c.make()));
    // With the anchor at the corner, the position is where the sprite's first pixel lands, not its
    // middle.
    sprite->setAnchorPoint(KTPoint(0, 0));
    sprite->setPosition(KTPoint(kSpriteX, kSpriteY));
    const GLImage frame = render(sprite);
    // The pass is drawn at the bake target's origin, then the baked texels
    // are drawn as a plain sprite.
    const Sampler sampler;
    const GLImage expected = expectedFrame([&](int i, int j) {
        // No sprite offset here, unlike in the direct test: the drop shadow sees positions within
        // the bake target. The result is held as RGBA, as a baked texel would be, before it is
        // blended again.
        const RGBA baked = blendedOverTransparent(c.formula(sampler, uOf(i), vOf(j), i + 0.5, j + 0.5));
        return blendedOverTransparent(asColour(baked));
    });
    EXPECT_TRUE(imagesNear(frame, expected, 2, "chain"));
}

INSTANTIATE_TEST_SUITE_P(Filters, FilterCatalogueTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // be unique: "drop shadow" becomes "drop_shadow". A new entry whose
                             // name has other punctuation needs a further replacement here.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

} // namespace
} // namespace kite::test
