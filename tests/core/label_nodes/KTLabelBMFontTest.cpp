// Bitmap-font labels on a font written by the tests: glyph placement with
// offsets, advances and kerning, line breaking at a width, alignment, the
// text as set, damaged font files, and the glyphs drawn from the page.

#include "kite/core/label_nodes/KTLabelBMFont.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/sprite_nodes/KTSprite.h"

#include "LabelTestSupport.h"

namespace kite {
namespace {

using namespace test;

class KTLabelBMFontTest : public LabelGLTest
{
protected:
    static KTPoint glyphAt(KTLabelBMFont* label, int tag)
    {
        KTNode* glyph = label->getChildByTag(tag);
        EXPECT_NE(glyph, nullptr) << "no glyph " << tag;
        return glyph != nullptr ? glyph->getPosition() : KTPoint(-1, -1);
    }
    static float rightEdge(KTLabelBMFont* label, int tag)
    {
        KTNode* glyph = label->getChildByTag(tag);
        return glyph->getPosition().x + glyph->getContentSize().width / 2;
    }
};

TEST_F(KTLabelBMFontTest, GlyphsFollowAdvancesOffsetsAndKerning)
{
    // The first glyph is kerned against 65535 (3), "B" after "A" by 2.
    KTLabelBMFont* label = KTLabelBMFont::create("AB", "font.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(glyphAt(label, 0).equals(KTPoint(7, 6)));
    EXPECT_TRUE(glyphAt(label, 1).equals(KTPoint(17, 6)));
    EXPECT_TRUE(label->getContentSize().equals(KTSize(21, 10)));

    // A character the font lacks takes no space and keeps the kerning partner.
    label->setString("A?B");
    EXPECT_TRUE(glyphAt(label, 2).equals(KTPoint(17, 6)));
    EXPECT_FALSE(label->getChildByTag(1)->isVisible()); // left from "AB", hidden
    EXPECT_TRUE(label->getContentSize().equals(KTSize(21, 10)));

    // A text ending in "\n" has as many lines as without it; a second line's
    // first glyph is kerned against the last glyph of the first line.
    label->setString("A\n");
    EXPECT_TRUE(label->getContentSize().equals(KTSize(11, 10)));
    label->setString("A\nB");
    EXPECT_TRUE(label->getContentSize().equals(KTSize(11, 20)));
    EXPECT_TRUE(glyphAt(label, 0).equals(KTPoint(7, 16)));
    EXPECT_TRUE(glyphAt(label, 2).equals(KTPoint(6, 6)));
    EXPECT_FALSE(label->getChildByTag(1)->isVisible()); // left from "A?B", hidden

    label->setString("");
    EXPECT_TRUE(label->getContentSize().equals(KTSizeZero));
    EXPECT_STREQ(label->getString(), "");
}

TEST_F(KTLabelBMFontTest, LinesBreakAtTheWidth)
{
    struct Case {
        const char* text;
        bool withoutSpace;
        int firstOfSecondLine; // tag of the first glyph of line 2 in the laid-out text
    };
    // Each glyph is 8 wide: the 12th glyph of a line crosses 100 (its right edge is 104 or more).
    const Case cases[] = {
        {"AAAAAAAAAA BBBB", false, 11}, // "BBBB" crosses as a whole: "AAAAAAAAAA\nBBBB"
        {"AAAAAAAAAAAAAA", true, 13},   // the break falls before the crossing glyph: 12 + "\n"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KTLabelBMFont* label = KTLabelBMFont::create(c.text, "font.fnt", 100);
        ASSERT_NE(label, nullptr);
        label->setLineDidodWithoutSpace(c.withoutSpace);
        EXPECT_STREQ(label->getString(), c.text);
        EXPECT_FLOAT_EQ(label->getContentSize().height, 20);
        // The line's first glyph carries the kerning of its partner; it sits at x 4 or more.
        const KTPoint first = glyphAt(label, c.firstOfSecondLine);
        EXPECT_FLOAT_EQ(first.y, 6);
        EXPECT_LT(first.x, 8);
        for (unsigned int i = 0; i < label->getChildrenCount(); ++i) {
            auto* glyph = static_cast<KTNode*>(label->getChildren()->objectAtIndex(i));
            if (glyph->isVisible()) {
                EXPECT_LE(glyph->getPosition().x + 4, 100) << "glyph " << glyph->getTag();
            }
        }
    }
}

TEST_F(KTLabelBMFontTest, AGlyphWiderThanTheWidthDoesNotLoop)
{
    KTLabelBMFont* label = KTLabelBMFont::create("ABCD", "font.fnt", 5);
    ASSERT_NE(label, nullptr);
    label->setLineDidodWithoutSpace(true);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 40); // one glyph per line
    // Other children never count as glyphs.
    label->addChild(KTSprite::createWithTexture(label->getTexture(), KTRect(0, 0, 8, 8)), 0, 1000);
    label->setWidth(5);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 40);
}

TEST_F(KTLabelBMFontTest, AlignmentShiftsEachLine)
{
    KTLabelBMFont* label = KTLabelBMFont::create("AB\nABCD", "font.fnt", kKTLabelAutomaticWidth,
                                                 kKTTextAlignmentRight);
    ASSERT_NE(label, nullptr);
    const float width = label->getContentSize().width;
    EXPECT_FLOAT_EQ(rightEdge(label, 1), width);
    EXPECT_FLOAT_EQ(rightEdge(label, 6), width);

    // Centred: the first line (21 wide) ends half its width past the middle.
    label->setAlignment(kKTTextAlignmentCenter);
    EXPECT_FLOAT_EQ(rightEdge(label, 1), width / 2 + 21.0f / 2);
    // The same width again lays the text out again, to the same places.
    label->setWidth(kKTLabelAutomaticWidth);
    EXPECT_FLOAT_EQ(rightEdge(label, 1), width / 2 + 21.0f / 2);
}

TEST_F(KTLabelBMFontTest, TheFontFileIsParsedAndCached)
{
    KTBMFontConfiguration* config = FNTConfigLoadFile("font.fnt");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(FNTConfigLoadFile("font.fnt"), config);
    EXPECT_EQ(config->getCommonHeight(), 10);
    EXPECT_EQ(config->getPadding().top, 1);
    EXPECT_EQ(config->getPadding().left, 4);
    EXPECT_EQ(config->getCharacterSet().size(), 5u); // the count lines are ignored
    EXPECT_EQ(config->kerningAmount(65, 66), 2);
    EXPECT_EQ(config->kerningAmount(66, 65), 0);
    EXPECT_EQ(config->getAtlasName(), "page.png"); // beside the .fnt file
    EXPECT_EQ(FNTConfigLoadFile("missing.fnt"), nullptr);
    EXPECT_EQ(KTLabelBMFont::create("A", "missing.fnt"), nullptr);
}

TEST_F(KTLabelBMFontTest, BadLinesAreSkippedAndBadFilesRefused)
{
    writeTextFile("lines.fnt", "common lineHeight=12\n"
                               "page id=0 file=\"page.png\"\n"
                               "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0\n"   // no xadvance
                               "char id=66 x=-1 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8\n"
                               "char id=70000 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8\n"
                               "char id=67 x=nan y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8\n"
                               "char id=68 x=24 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=99999\n"
                               "char id=69 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8\n"
                               "kerning first=69 amount=4\n");
    KTBMFontConfiguration* config = FNTConfigLoadFile("lines.fnt");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getCharacterSet().size(), 1u);
    EXPECT_NE(config->glyph(69), nullptr);
    EXPECT_EQ(config->kerningAmount(69, 69), 0);

    writeTextFile("nopage.fnt", "common lineHeight=12\n");
    writeTextFile("badpage.fnt", "common lineHeight=12\npage id=0 file=\"missing.png\"\n");
    EXPECT_EQ(KTLabelBMFont::create("A", "nopage.fnt"), nullptr);
    EXPECT_EQ(KTLabelBMFont::create("A", "badpage.fnt"), nullptr);

    // A bad file keeps the current font.
    KTLabelBMFont* label = KTLabelBMFont::create("A", "font.fnt");
    ASSERT_NE(label, nullptr);
    label->setFntFile("badpage.fnt");
    EXPECT_STREQ(label->getFntFile(), "font.fnt");
    label->setFntFile("lines.fnt");
    EXPECT_STREQ(label->getFntFile(), "lines.fnt");
    EXPECT_FLOAT_EQ(label->getContentSize().height, 12);
}

TEST_F(KTLabelBMFontTest, TruncatedAndBitFlippedFontsLoadOrFailCleanly)
{
    const std::string text = fontText();
    for (size_t cut = 0; cut <= text.size(); cut += 5) {
        writeTextFile("cut.fnt", text.substr(0, cut));
        FNTConfigRemoveCache();
        if (KTLabelBMFont* label = KTLabelBMFont::create("ABCD AB\nCD", "cut.fnt", 20, kKTTextAlignmentCenter)) {
            EXPECT_STREQ(label->getString(), "ABCD AB\nCD");
        }
    }
    for (size_t i = 0; i < text.size(); i += 2) {
        std::string flipped = text;
        flipped[i] = static_cast<char>(flipped[i] ^ (1 << (i % 8)));
        writeTextFile("flip.fnt", flipped);
        FNTConfigRemoveCache();
        if (KTLabelBMFont* label = KTLabelBMFont::create("ABCD AB\nCD", "flip.fnt", 20, kKTTextAlignmentRight))
            label->visit();
    }
}

TEST_F(KTLabelBMFontTest, GlyphsShowTheirCellsAtTheirPlaces)
{
    KTLabelBMFont* label = KTLabelBMFont::create("ABCD", "font.fnt");
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(KTPointZero);
    label->setPosition(KTPoint(10, 20));
    unsigned int draws = 0;
    const GLImage frame = render(label, &draws);
    EXPECT_EQ(draws, 1u); // one batch
    // Glyph i's centre in the label is at x = (left edge) + 4, y = 6.
    const float lefts[4] = {3, 13, 21, 29}; // kerning 3 before "A", 2 between "A" and "B"
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(pixelNear(frame, int(10 + lefts[i] + 4), 20 + 6, kCellColours[i]));
    }
    EXPECT_TRUE(pixelNear(frame, 10 + 1, 20 + 6, {0, 0, 0, 0})); // before the first glyph
}

} // namespace
} // namespace kite
