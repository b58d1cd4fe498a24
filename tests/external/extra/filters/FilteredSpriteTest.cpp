// The filter framework: how the one-filter and chain sprites take, keep,
// apply and drop their filters, how filters build and share their programs
// and store their parameters (read back from the program's uniforms), and
// what they do with missing or wrong input.

#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/sprite_nodes/KTSpriteFrame.h"
#include "kite/external/extra/filters/KTBrightnessFilter.h"
#include "kite/external/extra/filters/KTContrastFilter.h"
#include "kite/external/extra/filters/KTExposureFilter.h"
#include "kite/external/extra/filters/KTFilteredSpriteWithMulti.h"
#include "kite/external/extra/filters/KTGammaFilter.h"
#include "kite/external/extra/filters/KTGrayFilter.h"
#include "kite/external/extra/filters/KTHBlurFilter.h"
#include "kite/external/extra/filters/KTHueFilter.h"
#include "kite/external/extra/filters/KTMaskFilter.h"
#include "kite/external/extra/filters/KTMotionBlurFilter.h"
#include "kite/external/extra/filters/KTSaturationFilter.h"
#include "kite/external/extra/filters/KTSharpenFilter.h"

#include "external/extra/filters/FilterTestSupport.h"

#include <string>
#include <vector>

namespace kite::test {
namespace {

using namespace extension;

// Radians per degree in float, the precision the uniforms are read back in: 40 * kDegree is about
// 0.698.
constexpr float kDegree = float(M_PI) / 180.0f;

// Looks the program up without building it, so a null result means that nothing was cached under
// the key.
KTGLProgram* cachedProgram(const char* key)
{
    return KTShaderCache::sharedShaderCache()->programForKey(key);
}

/// A filter whose fragment stage does not compile.
class BrokenFilter : public KTFilter
{
public:
    // The vertex stage is valid and the fragment stage is not, so it is the fragment stage that
    // makes the build fail. The first argument is also the key under which the test looks for a
    // cached program.
    BrokenFilter() : KTFilter("ktFilterShader_broken", "void main() { gl_Position = vec4(0.0); }", "not glsl", 0) {}
};

class FilteredSpriteTest : public FilterGLTest
{
protected:
    // An empty list skips setFilters altogether, which gives a sprite that has never been
    // filtered. Otherwise the anchor and position are set a second time after setFilters, so that
    // the lower-left corner is at (kSpriteX, kSpriteY) whatever the bake did to them. Tests that
    // call setFilters or clearFilter later set the anchor again for the same reason.
    KTFilteredSpriteWithMulti* chainSprite(std::initializer_list<KTFilter*> filters)
    {
        KTFilteredSpriteWithMulti* sprite = KTFilteredSpriteWithMulti::createWithTexture(fixture());
        sprite->setAnchorPoint(KTPoint(0, 0));
        sprite->setPosition(KTPoint(kSpriteX, kSpriteY));
        if (filters.size() > 0) {
            KTArray* list = KTArray::create();
            for (KTFilter* filter : filters)
                list->addObject(filter);
            sprite->setFilters(list);
            sprite->setAnchorPoint(KTPoint(0, 0));
            sprite->setPosition(KTPoint(kSpriteX, kSpriteY));
        }
        return sprite;
    }

    /// The plain fixture sprite's frame.
    GLImage plainFrame()
    {
        // Placed on the same corner as the filtered sprites, so that whole frames can be compared
        // pixel by pixel.
        KTSprite* plain = KTSprite::createWithTexture(fixture());
        plain->setAnchorPoint(KTPoint(0, 0));
        plain->setPosition(KTPoint(kSpriteX, kSpriteY));
        return render(plain);
    }
};

// One filter and the uniform it should produce. Components left out of `expected` are zero, and
// uniformOf zeroes those that GL does not write, so a single float can be compared over all four
// components.
struct UniformCase {
    const char* name;
    std::function<KTFilter*()> make;
    const char* uniform;
    std::array<float, 4> expected;
};

TEST_F(FilteredSpriteTest, ParametersAreClampedOrConvertedBeforeTheyReachTheProgram)
{
    // Most inputs lie outside the filter's range and show where it ends: exposure 12 stops at 10,
    // contrast -1 at 0. Hue is different: 400 wraps round to 400 - 360 = 40 and is stored in
    // radians, and -30 stays negative. The motion blur of size 2 at 90 degrees becomes a step in
    // texture coordinates: almost 0 across and 2 / 32 = 0.0625 along v.
    const std::vector<UniformCase> cases = {
        {"hue 400 is 40 degrees", [] { return KTHueFilter::create(400); }, "u_hueAdjust", {40 * kDegree}},
        {"hue -30 keeps its sign", [] { return KTHueFilter::create(-30); }, "u_hueAdjust", {-30 * kDegree}},
        {"exposure 12", [] { return KTExposureFilter::create(12); }, "u_exposure", {10}},
        {"contrast -1", [] { return KTContrastFilter::create(-1); }, "u_contrast", {0}},
        {"saturation 5", [] { return KTSaturationFilter::create(5); }, "u_saturation", {2}},
        {"brightness 3", [] { return KTBrightnessFilter::create(3); }, "u_brightness", {1}},
        {"gamma 7", [] { return KTGammaFilter::create(7); }, "u_gamma", {3}},
        {"motion blur of size -3", [] { return KTMotionBlurFilter::create(-3, 45); }, "u_directionalTexelStep", {0, 0}},
        {"motion blur at 90 degrees",
         [] { return KTMotionBlurFilter::create(2, 90); },
         "u_directionalTexelStep",
         {2 * std::cos(90 * kDegree) / kTexSide, 2.0f / kTexSide}},
        {"gray weights",
         [] {
             // These weights differ from the defaults by 0.001 or more, far above the tolerance of
             // 1e-6, so a setParameter without effect would fail the case.
             KTGrayFilter* gray = KTGrayFilter::create();
             gray->setParameter(0.3f, 0.59f, 0.11f, 0);
             return gray;
         },
         "u_grayParam",
         {0.3f, 0.59f, 0.11f, 0}},
        {"gray defaults", [] { return KTGrayFilter::create(); }, "u_grayParam", {0.299f, 0.587f, 0.114f, 0}},
    };
    for (const UniformCase& c : cases) {
        SCOPED_TRACE(c.name);
        KTFilter* filter = c.make();
        // The draw has to come before the read: filters of one kind share a program, so its
        // uniforms hold the values of whichever sprite was drawn last.
        render(oneFilterSprite(filter));
        // An assertion that ends the test, because uniformOf dereferences the program.
        ASSERT_NE(filter->getProgram(), nullptr);
        const std::array<float, 4> value = uniformOf(filter->getProgram(), c.uniform);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(value[i], c.expected[i], 1e-6) << "component " << i;
    }
}

TEST_F(FilteredSpriteTest, FiltersOfOneKindShareOneCachedProgram)
{
    // The program is fetched from the cache after the first create and kept as a pointer. The
    // second create uses another parameter, which must not lead to another program: parameters
    // belong to the filter and not to the key.
    KTExposureFilter* first = KTExposureFilter::create(1);
    KTGLProgram* program = cachedProgram("ktFilterShader_exposure");
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(first->getProgram(), program);
    KTExposureFilter* second = KTExposureFilter::create(-1);
    EXPECT_EQ(second->getProgram(), program);
    EXPECT_EQ(cachedProgram("ktFilterShader_exposure"), program) << "the second create built nothing";
    EXPECT_STREQ(first->shaderName, "ktFilterShader_exposure");
    // A mask filter made without arguments carries no shader name, so it has no key to share a
    // program under.
    EXPECT_EQ(KTMaskFilter::create()->shaderName, nullptr);
}

TEST_F(FilteredSpriteTest, TwoSpritesOfOneFilterKindDrawWithTheirOwnParameters)
{
    // Both sprites draw with the same program in one frame, so each has to send its own exposure
    // just before its draw. If the value were sent when the filter is created, the later -1 would
    // darken both. The new positions, x = 0 and x = 32, put the sprites side by side across the
    // 64-point frame.
    KTNode* root = KTNode::create();
    KTFilteredSpriteWithOne* brighter = oneFilterSprite(KTExposureFilter::create(1));
    KTFilteredSpriteWithOne* darker = oneFilterSprite(KTExposureFilter::create(-1));
    brighter->setPosition(KTPoint(0, 0));
    darker->setPosition(KTPoint(kTexSide, 0));
    root->addChild(brighter);
    root->addChild(darker);
    const GLImage frame = render(root);
    // Top-left quadrant (100, 50, 25) of each sprite.
    EXPECT_TRUE(pixelNear(frame, 4, kTexSide - 4, {200, 100, 50, 255}, 2));
    // Exposure -1 halves the texel: (100, 50, 25) becomes (50, 25, 12.5), within the tolerance of
    // 2. Row 28 from the bottom is row 3 from the top of the texture, inside the upper quadrants.
    EXPECT_TRUE(pixelNear(frame, kTexSide + 4, kTexSide - 4, {50, 25, 13, 255}, 2));
}

TEST_F(FilteredSpriteTest, AFilterBuiltBySetUpGivesTheSpriteItsProgramAtOnce)
{
    // Creating the sharpen filter with parameters builds no program yet, unlike the exposure
    // filter. It gets one when it is set on a sprite, and the sprite must take it over in that
    // same setFilter call.
    KTSharpenFilter* sharpen = KTSharpenFilter::create(1, 2);
    EXPECT_EQ(sharpen->getProgram(), nullptr);
    KTFilteredSpriteWithOne* sprite = oneFilterSprite(sharpen);
    // Checked before the comparison below, which two null pointers would also pass.
    ASSERT_NE(sharpen->getProgram(), nullptr);
    EXPECT_EQ(sprite->getShaderProgram(), sharpen->getProgram());
    // The amount 2 becomes steps of 2 / the sprite's size.
    render(sprite);
    // 2 / 32 = 0.0625 in both directions, as the fixture is square.
    EXPECT_NEAR(uniformOf(sharpen->getProgram(), "u_widthFactor")[0], 2.0f / kTexSide, 1e-6);
    EXPECT_NEAR(uniformOf(sharpen->getProgram(), "u_heightFactor")[0], 2.0f / kTexSide, 1e-6);
}

TEST_F(FilteredSpriteTest, AOneFilterSpriteShowsAChangedParameterOnTheNextDraw)
{
    // The filter is not set again between the two draws: the sprite keeps the filter object itself
    // and reads its parameter at each draw. A chain sprite behaves differently, since it shows a
    // finished bake.
    KTExposureFilter* exposure = KTExposureFilter::create(1);
    KTFilteredSpriteWithOne* sprite = oneFilterSprite(exposure);
    EXPECT_TRUE(pixelNear(render(sprite), kSpriteX + 4, kSpriteY + kTexSide - 4, {200, 100, 50, 255}, 2));
    exposure->setParameter(-1);
    EXPECT_TRUE(pixelNear(render(sprite), kSpriteX + 4, kSpriteY + kTexSide - 4, {50, 25, 13, 255}, 2));
}

TEST_F(FilteredSpriteTest, AFilterWithoutAProgramYetLeavesTheSpriteDrawingPlain)
{
    const GLImage plain = plainFrame();
    // Without a parameter, create builds no program, so setFilter has nothing to hand over and the
    // sprite stays on the textured program.
    KTExposureFilter* exposure = KTExposureFilter::create();
    KTFilteredSpriteWithOne* sprite = oneFilterSprite(exposure);
    EXPECT_EQ(sprite->getShaderProgram(), cachedProgram("ShaderPositionTextureColor"));
    EXPECT_TRUE(imagesNear(render(sprite), plain, 1));
    // A program built later is not the sprite's until the filter is set again.
    exposure->setParameter(1);
    EXPECT_TRUE(imagesNear(render(sprite), plain, 1));
    // The sprite already holds this very filter, yet setFilter must not return early: this call is
    // what makes it adopt the new program.
    sprite->setFilter(exposure);
    EXPECT_EQ(sprite->getShaderProgram(), exposure->getProgram());
}

TEST_F(FilteredSpriteTest, AProgramThatDoesNotCompileIsNotCachedAndTheSpriteKeepsItsOwn)
{
    // The filter is made with new, so autorelease hands the first reference to the pool.
    // initProgram is called by hand for the failed build to happen before any sprite is involved.
    auto* broken = new BrokenFilter();
    broken->autorelease();
    broken->initProgram();
    EXPECT_EQ(broken->getProgram(), nullptr);
    EXPECT_EQ(cachedProgram("ktFilterShader_broken"), nullptr);
    const GLImage plain = plainFrame();
    // setFilter meets a filter whose program is null, the same state as a filter that has not
    // built one yet, and the sprite must draw plain in the same way.
    KTFilteredSpriteWithOne* sprite = oneFilterSprite(broken);
    EXPECT_EQ(sprite->getShaderProgram(), cachedProgram("ShaderPositionTextureColor"));
    EXPECT_TRUE(imagesNear(render(sprite), plain, 1));
}

TEST_F(FilteredSpriteTest, ClearingAOneFilterSpriteGivesBackTheTexturedProgram)
{
    KTFilteredSpriteWithOne* sprite = oneFilterSprite(KTGrayFilter::create());
    // Clearing drops the filter list as well as the program, so getFilters gives null rather than
    // an empty array.
    sprite->clearFilter();
    EXPECT_EQ(sprite->getFilters(), nullptr);
    EXPECT_EQ(sprite->getShaderProgram(), cachedProgram("ShaderPositionTextureColor"));
    EXPECT_TRUE(imagesNear(render(sprite), plainFrame(), 1));
    // Also when the filter never changed the program.
    sprite->setShaderProgram(cachedProgram("ShaderPositionTextureGray"));
    sprite->setFilter(KTMaskFilter::create());
    // The program in use before the filter is not restored: the sprite was on the gray one here,
    // and clearing still puts the textured one in place.
    sprite->clearFilter();
    EXPECT_EQ(sprite->getShaderProgram(), cachedProgram("ShaderPositionTextureColor"));
}

TEST_F(FilteredSpriteTest, EachSpriteKindIgnoresTheOtherKindsSetter)
{
    KTGrayFilter* gray = KTGrayFilter::create();
    KTFilteredSpriteWithOne* one = oneFilterSprite(gray);
    // The call must change neither the filter nor the program, although the list holds a usable
    // filter.
    one->setFilters(KTArray::createWithObject(KTExposureFilter::create(1)));
    EXPECT_EQ(one->getFilter(), gray);
    EXPECT_EQ(one->getShaderProgram(), gray->getProgram());

    KTFilteredSpriteWithMulti* multi = chainSprite({gray});
    // The array is compared by address afterwards, so replacing it with an equal copy would fail
    // too.
    KTArray* filters = multi->getFilters();
    multi->setFilter(KTExposureFilter::create(1));
    EXPECT_EQ(multi->getFilters(), filters);
    EXPECT_EQ(multi->getFilter(0), gray);
}

TEST_F(FilteredSpriteTest, GetFilterReadsTheListAsEachKindDoes)
{
    KTGrayFilter* gray = KTGrayFilter::create();
    KTExposureFilter* exposure = KTExposureFilter::create(1);
    KTFilteredSpriteWithOne* one = oneFilterSprite(gray);
    EXPECT_EQ(one->getFilter(3), gray) << "a one-filter sprite ignores the index";
    KTFilteredSpriteWithMulti* multi = chainSprite({exposure, gray});
    EXPECT_EQ(multi->getFilter(0), exposure);
    EXPECT_EQ(multi->getFilter(1), gray);
    // Index 2 is one past the end of a list of two and gives null. The chain below has no list at
    // all and must give null as well.
    EXPECT_EQ(multi->getFilter(2), nullptr);
    EXPECT_EQ(chainSprite({})->getFilter(0), nullptr);
}

TEST_F(FilteredSpriteTest, AChainSpriteShowsNothingUntilFilteredAndItsSourceWhenCleared)
{
    KTFilteredSpriteWithMulti* sprite = chainSprite({});
    const GLImage empty = GLImage::filled(kFrameW, kFrameH, {0, 0, 0, 0});
    EXPECT_TRUE(imagesNear(render(sprite), empty, 0, "before"));
    // No filter was ever set, but clearing still has an effect: it makes the source the texture
    // that is shown.
    sprite->clearFilter();
    sprite->setAnchorPoint(KTPoint(0, 0));
    EXPECT_TRUE(imagesNear(render(sprite), plainFrame(), 1, "cleared"));
}

TEST_F(FilteredSpriteTest, AChainBakesOnceAndLaterParameterChangesWaitForTheNextBake)
{
    KTExposureFilter* exposure = KTExposureFilter::create(1);
    KTFilteredSpriteWithMulti* sprite = chainSprite({exposure});
    const RGBA brighter = {200, 100, 50, 255};
    EXPECT_TRUE(pixelNear(render(sprite), kSpriteX + 4, kSpriteY + kTexSide - 4, brighter, 2));
    // The sprite draws the texture baked in setFilters, so the new exposure is not seen in the
    // next draw and the pixel stays at twice the texel, (200, 100, 50).
    exposure->setParameter(-1);
    EXPECT_TRUE(pixelNear(render(sprite), kSpriteX + 4, kSpriteY + kTexSide - 4, brighter, 2));
    // Passing the sprite its own list bakes again from the source and not from the earlier bake:
    // halving 100 gives 50, while halving the baked 200 would give 100.
    sprite->setFilters(sprite->getFilters());
    sprite->setAnchorPoint(KTPoint(0, 0));
    EXPECT_TRUE(pixelNear(render(sprite), kSpriteX + 4, kSpriteY + kTexSide - 4, {50, 25, 13, 255}, 2));
}

TEST_F(FilteredSpriteTest, ATwoFilterChainIsTheSecondFilterOnTheFirstOnesBake)
{
    // Both sprites get the same radius, so the bake of `blurred` equals what the gray filter of
    // `chain` receives as input.
    const float radius = 0.37f * 7 / kTexSide;
    KTFilteredSpriteWithMulti* blurred = chainSprite({KTHBlurFilter::create(radius)});
    KTFilteredSpriteWithMulti* chain = chainSprite({KTHBlurFilter::create(radius), KTGrayFilter::create()});
    // The blurred bake's texels, read back as they are (no blending).
    KTSprite* bake = KTSprite::createWithTexture(blurred->getTexture());
    bake->setAnchorPoint(KTPoint(0, 0));
    bake->setPosition(KTPoint(kSpriteX, kSpriteY));
    // With (GL_ONE, GL_ZERO) the texels replace the frame's content, alpha included. The usual
    // blending would multiply them by their alpha before they are read.
    bake->setBlendFunc({GL_ONE, GL_ZERO});
    const GLImage texels = render(bake);
    const GLImage expected = expectedFrame([&](int i, int j) {
        const Colour c = asColour(texels.pixel(kSpriteX + i, kSpriteY + j));
        const double g = c.r * 0.299 + c.g * 0.587 + c.b * 0.114;
        // The gray stage is blended twice: into its bake target and then into the frame. A texel
        // of grey g and alpha 0.5 becomes (0.5 g, 0.25) in the bake and (0.125 g, 0.0625) in the
        // frame. Going through RGBA in between repeats the rounding to 8 bits.
        return blendedOverTransparent(asColour(blendedOverTransparent({g, g, g, c.a})));
    });
    EXPECT_TRUE(imagesNear(render(chain), expected, 2));
}

TEST_F(FilteredSpriteTest, ARotatedFrameIsBakedUpright)
{
    // 24 x 16 points stored turned in the atlas (16 wide, 24 high).
    KTSpriteFrame* frame = KTSpriteFrame::createWithTexture(texture(makePixels(kTexSide, kTexSide, gradient)),
                                                            KTRect(4, 2, 24, 16), true, KTPointZero, KTSize(24, 16));
    // The plain sprite draws the turned atlas area directly and serves as the reference for the
    // upright copy.
    KTSprite* plain = KTSprite::createWithSpriteFrame(frame);
    KTFilteredSpriteWithOne* upright = KTFilteredSpriteWithOne::createWithSpriteFrame(frame);
    ASSERT_NE(upright, nullptr);
    // The sprite no longer refers to the turned area, and its size is that of the upright picture,
    // 24 x 16, not the 16 x 24 of the atlas.
    EXPECT_FALSE(upright->isTextureRectRotated());
    EXPECT_EQ(upright->getContentSize().width, 24);
    EXPECT_EQ(upright->getContentSize().height, 16);
    // The cast gives both list entries the same type, without which the loop's initializer list
    // cannot be deduced.
    for (KTSprite* sprite : {plain, static_cast<KTSprite*>(upright)}) {
        sprite->setAnchorPoint(KTPoint(0, 0));
        sprite->setPosition(KTPoint(kSpriteX, kSpriteY));
    }
    EXPECT_TRUE(imagesNear(render(upright), render(plain), 1));
    EXPECT_EQ(KTFilteredSpriteWithOne::createWithSpriteFrame(nullptr), nullptr);
}

TEST_F(FilteredSpriteTest, MissingAndWrongInputIsIgnored)
{
    KTGrayFilter* gray = KTGrayFilter::create();
    KTFilteredSpriteWithOne* one = oneFilterSprite(gray);
    // Null does not mean "remove": the filter stays, and clearFilter is the call that drops it.
    one->setFilter(nullptr);
    EXPECT_EQ(one->getFilter(), gray);

    KTFilteredSpriteWithMulti* multi = chainSprite({gray});
    KTArray* filters = multi->getFilters();
    KTTexture2D* shown = multi->getTexture();
    multi->setFilters(nullptr);
    EXPECT_EQ(multi->getFilters(), filters);
    // A list holding something else than filters bakes nothing.
    KTArray* wrong = KTArray::create();
    // A valid filter comes first, so checking just the first entry would not be enough to stop the
    // bake.
    wrong->addObject(gray);
    wrong->addObject(KTString::create("not a filter"));
    multi->setFilters(wrong);
    // The same texture pointer as before shows that no new bake took its place.
    EXPECT_EQ(multi->getTexture(), shown);
    EXPECT_EQ(multi->getFilter(1), nullptr);
    // A chain without a source bakes nothing either.
    KTFilteredSpriteWithMulti* empty = KTFilteredSpriteWithMulti::create();
    // The false result is how the caller learns that nothing was baked.
    EXPECT_FALSE(empty->updateFilters());

    // No result is checked here: the calls have to return although there is no sprite to take a
    // size or a texture from.
    for (KTFilter* filter : std::initializer_list<KTFilter*>{KTSharpenFilter::create(1, 2), KTMaskFilter::create(),
                                                             KTMotionBlurFilter::create(1, 0)})
        filter->initSprite(nullptr);
    // A mask without a mask, or whose mask does not load, leaves the texture.
    KTFilteredSpriteWithOne* masked = oneFilterSprite(nullptr);
    KTTexture2D* texture = masked->getTexture();
    // Three ways to end up without a mask: none named, a missing file and an unknown frame name.
    // One comparison at the end covers them, since each must leave the same texture in place.
    masked->setFilter(KTMaskFilter::create());
    masked->setFilter(KTMaskFilter::create(KTString::create("no-such-mask.png")));
    masked->setFilter(KTMaskFilter::createWithSpriteFrameName(KTString::create("no-such-frame")));
    EXPECT_EQ(masked->getTexture(), texture);
}

} // namespace
} // namespace kite::test
