// System-font labels: when the text is rendered, the size the renderer gets,
// the alignments of the factories, and the style kept between renderings.

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/label_nodes/KTLabelTTF.h"

#include "LabelTestSupport.h"

#include <memory>

namespace kite {
namespace {

using namespace test;

// Checks labels against textures rendered directly from a ktFontDefinition, so no font
// measurements are written into the tests. renderedSize() gives the expected pixel size for a text
// and size, and the tests compare it with the label's own texture. Whether a setter caused a
// rendering is read from the texture pointer: the same pointer means none took place.
class KTLabelTTFTest : public LabelGLTest
{
protected:
    /// The pixel size of the texture the renderer makes for the text at a size.
    static KTSize renderedSize(const char* text, int fontSize)
    {
        ktFontDefinition def;
        def.m_fontName = "Helvetica";
        def.m_fontSize = fontSize;
        KTTexture2D* tex = new KTTexture2D();
        EXPECT_TRUE(tex->initWithString(text, def));
        // The size is copied out first, because release() gives up the only reference this
        // function holds to the texture.
        const KTSize size = tex->getContentSizeInPixels();
        tex->release();
        return size;
    }
};

TEST_F(KTLabelTTFTest, AnEmptyLabelRendersNothingAndTheSameTextRendersOnce)
{
    KTLabelTTF* label = KTLabelTTF::create("", "Helvetica", 12);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->getContentSize().equals(KTSizeZero));
    // Kept only for comparison, so the test does not depend on whether an empty label has a null
    // texture.
    KTTexture2D* empty = label->getTexture();

    label->setFontSize(20); // stored; nothing to render yet
    EXPECT_EQ(label->getTexture(), empty);
    label->setString("Kite");
    KTTexture2D* first = label->getTexture();
    EXPECT_NE(first, empty);
    EXPECT_TRUE(label->getContentSize().equals(first->getContentSize()));
    // Size 20, set while the label was empty, is used here rather than the 12 given to create().
    EXPECT_TRUE(first->getContentSizeInPixels().equals(renderedSize("Kite", 20)));

    label->setString("Kite");
    label->setFontSize(20);
    // With false as the last argument the shadow is stored without rendering. The next call passes
    // true but changes no value, so the texture stays the one made before the shadow.
    label->enableShadow(KTSize(0, 0), 0, 0, false);
    label->enableShadow(KTSize(0, 0), 0, 0, true); // the values it has: no rendering
    EXPECT_EQ(label->getTexture(), first);
    // Turning the shadow off is a real change, so this call does render.
    label->disableShadow(true);
    EXPECT_NE(label->getTexture(), first);
}

TEST_F(KTLabelTTFTest, TheRendererGetsTheSizeInPixelsTruncated)
{
    struct Case {
        float scale;
        int pixels;
    };
    // 15.5 points at scale 2 are exactly 31 pixels; at scale 1 they are 15.5, which is cut to 15
    // and not rounded to 16.
    for (const Case& c : {Case{2, 31}, Case{1, 15}}) {
        SCOPED_TRACE(c.scale);
        // Must come before create(), which already renders the text at the current scale.
        KTDirector::sharedDirector()->setContentScaleFactor(c.scale);
        KTLabelTTF* label = KTLabelTTF::create("Kg", "Helvetica", 15.5f);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->getTexture()->getContentSizeInPixels().equals(renderedSize("Kg", c.pixels)));
        // The caller owns the returned definition, hence the unique_ptr.
        std::unique_ptr<ktFontDefinition> def(label->getTextDefinition());
        EXPECT_EQ(def->m_fontSize, 15); // unscaled
    }
}

TEST_F(KTLabelTTFTest, CreateCentresWhileInitWithStringAlignsLeft)
{
    KTLabelTTF* created = KTLabelTTF::create("x", "Helvetica", 12);
    KTLabelTTF* initialised = new KTLabelTTF();
    ASSERT_TRUE(initialised->initWithString("x", "Helvetica", 12));
    EXPECT_EQ(created->getHorizontalAlignment(), kKTTextAlignmentCenter);
    EXPECT_EQ(initialised->getHorizontalAlignment(), kKTTextAlignmentLeft);
    EXPECT_EQ(initialised->getVerticalAlignment(), kKTVerticalTextAlignmentTop);
    // Made with new, so it needs its own release(), unlike the labels from create().
    initialised->release();
    KTLabelTTF* plain = KTLabelTTF::create();
    EXPECT_STREQ(plain->getFontName(), "Helvetica");
    EXPECT_FLOAT_EQ(plain->getFontSize(), 12);
    EXPECT_EQ(plain->getHorizontalAlignment(), kKTTextAlignmentLeft);
}

TEST_F(KTLabelTTFTest, DefinitionsKeepWhatTheyLeaveDisabled)
{
    KTLabelTTF* label = KTLabelTTF::create("Kite", "Helvetica", 12);
    label->enableShadow(KTSize(2, -2), 0.5f, 1, false);
    ktFontDefinition def;
    def.m_fontName = "Helvetica";
    def.m_fontSize = 18;
    def.m_fontFillColor = {255, 0, 0};
    // def leaves its shadow disabled, yet the shadow stored above must survive while the font size
    // and fill colour are replaced.
    label->setTextDefinition(&def);
    // A null definition is ignored: the values read back below are still those of def.
    label->setTextDefinition(nullptr);
    std::unique_ptr<ktFontDefinition> read(label->getTextDefinition());
    EXPECT_TRUE(read->m_shadow.m_shadowEnabled);
    EXPECT_TRUE(read->m_shadow.m_shadowOffset.equals(KTSize(2, -2)));
    EXPECT_EQ(read->m_fontSize, 18);
    EXPECT_EQ(read->m_fontFillColor.r, 255);
    EXPECT_EQ(read->m_fontFillColor.g, 0);
    // Each read returns a separate object, so writing 99 into one leaves 18 in the other.
    std::unique_ptr<ktFontDefinition> again(label->getTextDefinition());
    read->m_fontSize = 99;
    EXPECT_EQ(again->m_fontSize, 18);
}

TEST_F(KTLabelTTFTest, AFailedRenderingLeavesNoTexture)
{
    KTLabelTTF* label = KTLabelTTF::create("Kite", "Helvetica", 12);
    ASSERT_NE(label, nullptr);
    label->setFontSize(0); // the renderer refuses size 0
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_TRUE(label->getContentSize().equals(KTSizeZero));
    label->visit(); // draws nothing, does not fail
    // The text outlives the failed rendering, so a valid size is enough to bring the texture back.
    label->setFontSize(12);
    EXPECT_NE(label->getTexture(), nullptr);
}

TEST_F(KTLabelTTFTest, TheTextIsDrawnInTheFillColour)
{
    KTLabelTTF* label = KTLabelTTF::create("MMMM", "Helvetica", 24);
    ASSERT_NE(label, nullptr);
    label->setFontFillColor({0, 255, 0});
    label->setAnchorPoint(KTPointZero);
    const GLImage frame = render(label);
    int green = 0, other = 0;
    for (int y = 0; y < kFrameH; ++y)
        for (int x = 0; x < kFrameW; ++x) {
            const RGBA p = frame.pixel(x, y);
            // Only fully opaque pixels count, since the smoothed edges of the letters are partly
            // transparent. The frame's background must not be opaque either, or it would land in
            // other.
            if (p[3] == 255)
                (p[1] == 255 && p[0] == 0 && p[2] == 0 ? green : other)++;
        }
    // Guards against an empty frame, which would pass the check on other.
    EXPECT_GT(green, 20);
    EXPECT_EQ(other, 0);
}

} // namespace
} // namespace kite
