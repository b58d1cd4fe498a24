// Atlas labels: one cell of the character map per byte, from the image or
// from a property-list description, and the cells drawn where they belong.

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureAtlas.h"
#include "kite/core/label_nodes/KTLabelAtlas.h"

#include "LabelTestSupport.h"

namespace kite {
namespace {

using namespace test;

/// Cell i (16 x 16, ten per row, one row) is grey level 20 x i, opaque.
RGBA cellColour(int cell)
{
    // The ten cells run from 0 to 180, which fits a byte and keeps neighbouring cells 20 levels
    // apart.
    const auto level = static_cast<unsigned char>(20 * cell);
    return {level, level, level, 255};
}

class KTLabelAtlasTest : public LabelGLTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base fixture returns only from its own SetUp, so it has to be
        // checked before the image is written.
        LabelGLTest::SetUp();
        if (!HasFatalFailure())
            writePngFile("digits.png", makePixels(160, 16, [](int x, int) { return cellColour(x / 16); }));
    }

    // Looks the array up again on each call, because a longer string can make the atlas grow.
    // Don't keep the reference across setString; i is not checked.
    static const ktV3F_C4B_T2F_Quad& quad(KTLabelAtlas* label, int i)
    {
        return label->getTextureAtlas()->getQuads()[i];
    }
};

TEST_F(KTLabelAtlasTest, EachByteTakesItsCell)
{
    KTLabelAtlas* label = KTLabelAtlas::create("12", "digits.png", 16, 16, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->getContentSize().equals(KTSize(32, 16)));
    EXPECT_EQ(label->getQuadsToDraw(), 2u);
    // '1' - '0' = 1, and the cell starts at pixel 16 of 160, so u = 0.1.
    EXPECT_FLOAT_EQ(quad(label, 0).tl.texCoords.u, 0.1f); // cell 1
    EXPECT_FLOAT_EQ(quad(label, 1).tl.texCoords.u, 0.2f); // cell 2
    EXPECT_FLOAT_EQ(quad(label, 1).br.vertices.x, 32);

    // A character below the first wraps around to a high cell (255: row 25, column 5).
    label->setString("/");
    // '/' is 47, one below '0', and -1 as a byte is 255. The coordinates are not clamped to the
    // map: its single row is as high as the image, so row 25 gives v = 25.
    EXPECT_FLOAT_EQ(quad(label, 0).tl.texCoords.u, 0.5f);
    EXPECT_FLOAT_EQ(quad(label, 0).tl.texCoords.v, 25.0f);

    label->setString("0123456789"); // longer: the atlas grows
    EXPECT_GE(label->getTextureAtlas()->getCapacity(), 10u);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 160);

    // Null is taken as the empty text.
    label->setString(nullptr);
    EXPECT_STREQ(label->getString(), "");
    EXPECT_FLOAT_EQ(label->getContentSize().width, 0);
    EXPECT_EQ(label->getQuadsToDraw(), 0u);
}

TEST_F(KTLabelAtlasTest, CellsAreDrawnInTheLabelsColour)
{
    KTLabelAtlas* label = KTLabelAtlas::create("129", "digits.png", 16, 16, '0');
    ASSERT_NE(label, nullptr);
    label->setPosition(KTPoint(4, 8));
    const GLImage frame = render(label);
    const int cells[3] = {1, 2, 9};
    // Samples the middle of each cell: the label starts at (4, 8), so cell i is centred at x = 4 +
    // 16 * i + 8 and y = 8 + 8.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(pixelNear(frame, 4 + 16 * i + 8, 16, cellColour(cells[i]))) << i;

    label->setColor({255, 0, 0}); // the colour multiplies the cells
    // The third digit is 9, grey level 180; pure red keeps its red channel and clears the other
    // two.
    EXPECT_TRUE(pixelNear(render(label), 4 + 16 * 2 + 8, 16, {180, 0, 0, 255}));
}

TEST_F(KTLabelAtlasTest, APropertyListDescribesTheMapInPixels)
{
    const auto description = [](const std::string& keys) { return plistDocument(keys); };
    const std::string all = plistKey("version", plistInteger(1)) + plistKey("textureFilename", plistString("digits.png")) +
                            plistKey("itemWidth", plistInteger(32)) + plistKey("itemHeight", plistInteger(32)) +
                            plistKey("firstChar", plistInteger('0'));
    writeTextFile("digits.plist", description(all));
    // Must be set before the label is created: at scale 2 the 32 pixel items measure 16 points,
    // while the texture coordinates still span 32 of the 160 pixels.
    KTDirector::sharedDirector()->setContentScaleFactor(2);
    KTLabelAtlas* label = KTLabelAtlas::create("1", "digits.plist");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->getContentSize().equals(KTSize(16, 16))); // points
    EXPECT_FLOAT_EQ(quad(label, 0).tr.texCoords.u - quad(label, 0).tl.texCoords.u, 32.0f / 160);

    // Drops one required entry at a time; each is needed for a label to be created.
    for (const char* key : {"textureFilename", "itemWidth", "itemHeight", "firstChar"}) {
        SCOPED_TRACE(key);
        const std::string open = "<key>" + std::string(key) + "</key>";
        std::string missing = all;
        const size_t at = missing.find(open);
        // The first "</" after the key closes its value, so the cut runs from the key up to and
        // including that tag's '>'. This works because the values are single, unnested elements.
        const size_t end = missing.find('>', missing.find("</", at + open.size())) + 1;
        missing.erase(at, end - at);
        writeTextFile("partial.plist", description(missing));
        EXPECT_EQ(KTLabelAtlas::create("1", "partial.plist"), nullptr);
    }
    EXPECT_EQ(KTLabelAtlas::create("1", "missing.plist"), nullptr);
    EXPECT_EQ(KTLabelAtlas::create("1", "missing.png", 16, 16, '0'), nullptr);
}

} // namespace
} // namespace kite
