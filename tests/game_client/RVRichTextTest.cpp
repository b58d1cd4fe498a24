// Rich text: the runs parsed from markup, and the layout of their labels
// (wrapping at a width, splits that keep UTF-8 whole, laying out again),
// drawn headless and read back.

#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/core/objects/KTArray.h"
#include "kite/game_client/RVRichText.h"
#include "kite/game_client/TextArray.h"
#include "kite/game_client/TextInfo.h"

#include "core/gl/ViewGLTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite {
namespace {

using test::GLImage;
using test::RGBA;

// Tests the markup parser on its own, then the node that lays parsed runs out as label children.
// Parser cases sit in a table and are compared field by field. The layout tests measure strings
// with labels of their own and compare positions and sizes with those measurements, so no glyph
// width is written down. A node is entered before its children, line count or size are read. The
// last test draws a node and sorts its pixels by colour and line.
const ktColor3B kWhite = {255, 255, 255};
const ktColor3B kRed = {255, 0, 0};
constexpr float kSize = 20;

struct ParsedRun {
    std::string text;
    float size;
    ktColor3B color;
    std::string family;
};

// Passes Arial, white and size 20 as the defaults, so an attribute the markup leaves out or spoils
// shows up as one of these values.
std::vector<ParsedRun> parse(const char* markup)
{
    TextArray* array = TextArray::create(markup, "Arial", kWhite, kSize);
    std::vector<ParsedRun> runs;
    for (unsigned int i = 0; i < array->count(); ++i) {
        const TextInfo* info = array->getTextInfo(i);
        runs.push_back({info->text, info->fontSize, info->color, info->fontName});
    }
    // The index one past the last run must give null; for empty markup that is index 0.
    EXPECT_EQ(array->getTextInfo(array->count()), nullptr);
    return runs;
}

TEST(TextArrayTest, ParsesRunsWithTheirAttributesOrTheDefaults)
{
    struct Case {
        const char* markup;
        std::vector<ParsedRun> runs;
    };
    // Rules worth knowing: a repeated attribute takes its last value (10, then 12.5); a family
    // ends at the first space, even inside quotes; a colour needs '#' and six digits or the
    // default stays, yet an unreadable pair counts as 0, so #00zz80 gives 0, 0, 128. A size that
    // is no number gives 0, not the default. Tags inside a run with attributes stay in its text,
    // while a bare pair such as <b> vanishes without splitting the run.
    const Case cases[] = {
        {"<font size=30 color=#ff0000>ab</font> cd", {{"ab", 30, kRed, "Arial"}, {" cd", kSize, kWhite, "Arial"}}},
        {"<font family=\"Two Words\">x</font>", {{"x", kSize, kWhite, "Two"}}},
        {"<font family='Mono'>x</font>", {{"x", kSize, kWhite, "Mono"}}},
        {"<font color=#f00>x</font>", {{"x", kSize, kWhite, "Arial"}}},
        {"<font color=ff0000>x</font>", {{"x", kSize, kWhite, "Arial"}}},
        {"<font color=#00zz80>x</font>", {{"x", kSize, {0, 0, 128}, "Arial"}}},
        {"<font size=big>x</font>", {{"x", 0, kWhite, "Arial"}}},
        {"<font size=10 weight=3 size=12.5>x</font>", {{"x", 12.5f, kWhite, "Arial"}}},
        {"<a size=30>x<c size=10>y</c>z</a>", {{"x<c size=10>y</c>z", 30, kWhite, "Arial"}}},
        {"say <b>hi</b> now", {{"say hi now", kSize, kWhite, "Arial"}}},
        {"a<i size=9>b</i>c", {{"a", kSize, kWhite, "Arial"}, {"b", 9, kWhite, "Arial"}, {"c", kSize, kWhite, "Arial"}}},
        {"<i size=9></i>", {{"", 9, kWhite, "Arial"}}},
        {"", {}},
        // Broken markup: the rest is plain text.
        {"ab<font>cd", {{"ab", kSize, kWhite, "Arial"}, {"<font>cd", kSize, kWhite, "Arial"}}},
        {"<font size=3 ab", {{"<font size=3 ab", kSize, kWhite, "Arial"}}},
        {"<font size=3>ab", {{"<font size=3>ab", kSize, kWhite, "Arial"}}},
        {"x<", {{"x", kSize, kWhite, "Arial"}, {"<", kSize, kWhite, "Arial"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        const std::vector<ParsedRun> runs = parse(c.markup);
        // Stops here on a mismatch, because the loop below indexes both vectors with the same i.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text);
            EXPECT_EQ(runs[i].size, c.runs[i].size);
            EXPECT_EQ(runs[i].family, c.runs[i].family);
            EXPECT_EQ(runs[i].color.r, c.runs[i].color.r);
            EXPECT_EQ(runs[i].color.g, c.runs[i].color.g);
            EXPECT_EQ(runs[i].color.b, c.runs[i].color.b);
        }
    }
}

class RVRichTextTest : public test::ViewGLTest
{
protected:
    static float widthOf(const std::string& text, float size = kSize)
    {
        return KTLabelTTF::create(text.c_str(), "Arial", size)->getContentSize().width;
    }
    static float heightOf(const std::string& text, float size = kSize)
    {
        return KTLabelTTF::create(text.c_str(), "Arial", size)->getContentSize().height;
    }

    // The cast is unchecked, so this suits only nodes whose children are all labels.
    static std::vector<KTLabelTTF*> labelsOf(KTNode* node)
    {
        std::vector<KTLabelTTF*> labels;
        for (unsigned int i = 0; i < node->getChildrenCount(); ++i)
            labels.push_back(static_cast<KTLabelTTF*>(node->getChildren()->objectAtIndex(i)));
        return labels;
    }

    // Calls onEnter directly, so no scene has to run for the layout to be made.
    static RVRichText* laidOut(const char* markup, int maxWidth)
    {
        RVRichText* node = RVRichText::createWithStringAndMaxWitdh(markup, kSize, "Arial", kWhite, maxWidth);
        node->onEnter();
        return node;
    }

    // Takes each character's length from its lead byte and checks the bytes that follow. E4 B8 AD
    // passes as one character of three bytes; a piece that begins with B8 gets length 0 and fails,
    // which is how a split inside a character is found.
    static bool validUTF8(const std::string& s)
    {
        for (size_t i = 0; i < s.size();) {
            const unsigned char lead = s[i];
            const size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
            // Must come before the loop below, which would otherwise read past the end of a
            // character cut short.
            if (n == 0 || i + n > s.size())
                return false;
            for (size_t k = 1; k < n; ++k)
                if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                    return false;
            i += n;
        }
        return true;
    }
};

TEST_F(RVRichTextTest, ARunThatOverflowsSplitsAfterWhatFitsAndTheRestStartsTheNextLine)
{
    const std::string first = "HHH", second = "HHHHHHHHHH";
    const float w1 = widthOf(first), h = heightOf(first);
    // Leaves room for the first run and about half of the second, so the break falls inside the
    // second run.
    const int maxWidth = int(w1 + widthOf(second) / 2);
    std::string fitting;
    // Works out the expected break by adding letters until one more would overflow. If H were 14
    // wide, maxWidth would be 42 + 70 = 112, the space left 70, and five letters would fit.
    while (widthOf(fitting + "H") <= maxWidth - w1)
        fitting += "H";
    ASSERT_FALSE(fitting.empty());

    RVRichText* node = laidOut(("<f size=20>" + first + "</f>" + second).c_str(), maxWidth);
    const std::vector<KTLabelTTF*> labels = labelsOf(node);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(std::string(labels[0]->getString()), first);
    // The node's origin is the top left of the text and y falls with each line. Labels are
    // anchored at their bottom left, so line one sits at -h and line two at -2h.
    EXPECT_TRUE(labels[0]->getPosition().equals(KTPoint(0, -h)));
    EXPECT_EQ(std::string(labels[1]->getString()), fitting);
    EXPECT_TRUE(labels[1]->getPosition().equals(KTPoint(w1, -h)));
    EXPECT_EQ(std::string(labels[2]->getString()), second.substr(fitting.size()));
    EXPECT_TRUE(labels[2]->getPosition().equals(KTPoint(0, -2 * h)));
    for (KTLabelTTF* label : labels)
        EXPECT_TRUE(label->getAnchorPoint().equals(KTPointZero));
    EXPECT_EQ(node->getLineCount(), 2);
    // Wrapped text reports the whole maximum width, not that of its longest line.
    EXPECT_TRUE(node->getContentSize().equals(KTSize(float(maxWidth), 2 * h)));
}

TEST_F(RVRichTextTest, OneLineIsAsWideAsItsText)
{
    RVRichText* node = laidOut("ab<i color=#ff0000>cd</i>", 1000);
    EXPECT_EQ(node->getLineCount(), 1);
    EXPECT_FLOAT_EQ(node->getContentSize().width, widthOf("ab") + widthOf("cd"));
    EXPECT_FLOAT_EQ(node->getContentSize().height, heightOf("ab"));
}

TEST_F(RVRichTextTest, WithoutAMaximumWidthItWrapsAtTheParentsWidth)
{
    KTNode* parent = KTNode::create();
    parent->setContentSize(KTSize(widthOf("HHH"), 100));
    RVRichText* node = RVRichText::createWithString("HHHHHHHH", kSize, "Arial", kWhite);
    // The parent has to be set before onEnter, since its width is the wrapping limit here.
    parent->addChild(node);
    node->onEnter();
    EXPECT_GT(node->getLineCount(), 2);
    EXPECT_FLOAT_EQ(node->getContentSize().width, widthOf("HHH"));
    for (KTLabelTTF* label : labelsOf(node))
        EXPECT_LE(label->getContentSize().width, widthOf("HHH"));
}

TEST_F(RVRichTextTest, SplitsKeepEveryMultiByteCharacterWhole)
{
    // Eight characters of 1, 2, 3 and 4 bytes, twice over. The literal is broken before b because
    // b is a hex digit and would be read as part of the \x80 escape.
    const std::string text = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80" "b\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";
    for (int maxWidth : {1, 15, 30, 45}) {
        SCOPED_TRACE(maxWidth);
        RVRichText* node = laidOut(text.c_str(), maxWidth);
        std::string joined;
        const std::vector<KTLabelTTF*> labels = labelsOf(node);
        for (KTLabelTTF* label : labels) {
            EXPECT_TRUE(validUTF8(label->getString())) << label->getString();
            joined += label->getString();
        }
        // The pieces joined must equal the input, so a split neither drops nor repeats a byte.
        EXPECT_EQ(joined, text);
        if (maxWidth == 1) {
            EXPECT_EQ(labels.size(), 8u); // wider than the line: each character alone
        }
    }
}

TEST_F(RVRichTextTest, EnteringAgainLaysTheTextOutAnew)
{
    RVRichText* node = laidOut("HHHHHH<i size=30>HH</i>", int(widthOf("HHHH")));
    const unsigned int labels = node->getChildrenCount();
    const KTSize size = node->getContentSize();
    node->onExit();
    node->onEnter();
    // An equal count shows that the second entry replaces the earlier labels instead of adding to
    // them.
    EXPECT_EQ(node->getChildrenCount(), labels);
    EXPECT_TRUE(node->getContentSize().equals(size));
}

TEST_F(RVRichTextTest, ARedRunDrawsRedAndTheSecondLineOneLineLower)
{
    const float h = heightOf("H");
    RVRichText* node = laidOut("<i color=#ff0000>H</i>HHH", int(widthOf("HHH")));
    ASSERT_EQ(node->getLineCount(), 2);
    // The text hangs below this y. With a line height of 24, line one covers rows 38 to 61 and
    // line two rows 14 to 37.
    const int top = 62;
    node->setPosition(1, float(top));
    const GLImage frame = frameOf([&] { node->visit(); });
    int red = 0, whiteLine1 = 0, whiteLine2 = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const RGBA p = frame.pixel(x, y);
            // Skips the soft edges of glyphs, whose partial coverage would blur the colour test.
            if (p[3] < 250)
                continue;
            const bool line1 = y >= top - h && y < top, line2 = y >= top - 2 * h && y < top - h;
            EXPECT_TRUE(line1 || line2) << x << "," << y;
            if (p[0] > 200 && p[1] < 40 && p[2] < 40) {
                ++red;
                EXPECT_TRUE(line1 && x < 1 + widthOf("H")) << x << "," << y;
            } else if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                (line1 ? whiteLine1 : whiteLine2) += 1;
            }
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(whiteLine1, 0);
    EXPECT_GT(whiteLine2, 0);
}

} // namespace
} // namespace kite
