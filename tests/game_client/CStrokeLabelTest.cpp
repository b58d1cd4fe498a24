// The outlined label: the render texture's size and place, what the outline
// draws around the glyphs, the setters that keep or drop it, the text colour
// against the node's own, and coming back after leaving the scene.

#include "kite/core/gl/KTRenderTexture.h"
#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/core/objects/KTArray.h"
#include "kite/game_client/CStrokeLabel.h"

#include "core/gl/ViewGLTest.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kite {
namespace {

using test::GLImage;
using test::RGBA;

// Text and outline share no colour channel, so a texel's red and green values tell which of the
// two it came from.
const ktColor3B kTextRed = {255, 0, 0};
const ktColor3B kOutlineGreen = {0, 255, 0};

class CStrokeLabelTest : public test::ViewGLTest
{
protected:
    static CStrokeLabel* outlined(int width)
    {
        CStrokeLabel* node = CStrokeLabel::create("HH", "Helvetica", 24, kTextRed);
        // Setting the stroke draws nothing while the outline is hidden; the outline is first made
        // by the showStroke() call that follows.
        node->setStroke(width, kOutlineGreen);
        node->showStroke(true);
        return node;
    }

    /// The frame with the node drawn at the centre.
    GLImage drawnAtCentre(KTNode* node)
    {
        node->setPosition(32, 32);
        return frameOf([&] { node->visit(); });
    }

    // The limits leave out blended texels: a glyph edge that mixes red and green, or one that is
    // half transparent, counts as neither colour.
    static bool isGreen(const RGBA& p) { return p[1] > 200 && p[0] < 60 && p[3] > 200; }
    static bool isRed(const RGBA& p) { return p[0] > 200 && p[1] < 60 && p[3] > 200; }
    static bool isEmpty(const RGBA& p) { return p[3] == 0; }

    /// Whether some texel of the plain text lies within reach of (x, y).
    static bool nearText(const GLImage& text, int x, int y, int reach)
    {
        // Searches a square, not a circle: a reach of 3 looks at 7 by 7 texels, corners included.
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const int px = x + dx, py = y + dy;
                // Places outside the image are skipped, so a texel at the border can be tested as
                // well.
                if (px >= 0 && py >= 0 && px < text.width && py < text.height && !isEmpty(text.pixel(px, py)))
                    return true;
            }
        return false;
    }
};

TEST_F(CStrokeLabelTest, TheOutlineIsTheTextureGrownByTwiceTheWidthAndCentredOnTheLabel)
{
    CStrokeLabel* node = outlined(2);
    KTLabelTTF* label = node->getLabel();
    KTRenderTexture* outline = node->getOutline();
    ASSERT_NE(outline, nullptr);
    const KTSize text = label->getTexture()->getContentSize();
    const KTSize picture = outline->getSprite()->getContentSize();
    // A width of 2 is added on both sides, hence 4, and the sum is cut to whole texels: a text
    // 33.5 wide would give 37.
    EXPECT_EQ(picture.width, float(int(text.width + 4)));
    EXPECT_EQ(picture.height, float(int(text.height + 4)));
    // With the same position and the label anchored at its centre, the extra texels spread evenly
    // around the text.
    EXPECT_TRUE(outline->getPosition().equals(label->getPosition()));
    EXPECT_TRUE(label->getAnchorPoint().equals(KTPoint(0.5f, 0.5f)));
    EXPECT_TRUE(node->getContentSize().equals(label->getContentSize()));
    // The text draws over its outline.
    EXPECT_EQ(node->getChildren()->indexOfObject(outline), 0u);
    EXPECT_EQ(node->getChildren()->indexOfObject(label), 1u);
}

TEST_F(CStrokeLabelTest, OutlineTexelsRingTheGlyphsAndTheTextLiesOnTop)
{
    // The same text without an outline, drawn at the same place, is the reference that both frames
    // are compared by, texel for texel.
    const GLImage text = drawnAtCentre(CStrokeLabel::create("HH", "Helvetica", 24, kTextRed));

    const GLImage stroked = drawnAtCentre(outlined(2));
    int ring = 0;
    for (int y = 0; y < stroked.height; ++y)
        for (int x = 0; x < stroked.width; ++x) {
            const RGBA p = stroked.pixel(x, y);
            // Only fully opaque text has to stay the same. At the soft edges of a glyph the
            // outline shows through and changes the colour.
            if (text.pixel(x, y) == RGBA{255, 0, 0, 255}) {
                EXPECT_EQ(p, (RGBA{255, 0, 0, 255})) << x << "," << y;
            }
            if (isGreen(p)) {
                ++ring;
                EXPECT_LT(text.pixel(x, y)[3], 255) << x << "," << y;
                // The reach of 3 leaves one texel beyond the stroke's width of 2.
                EXPECT_TRUE(nearText(text, x, y, 3)) << x << "," << y;
            }
        }
    // Without this the checks above would also pass for a frame with no outline at all.
    EXPECT_GT(ring, 0);
}

TEST_F(CStrokeLabelTest, WidthZeroDrawsNothingOutsideTheGlyphs)
{
    const GLImage text = drawnAtCentre(CStrokeLabel::create("HH", "Helvetica", 24, kTextRed));
    CStrokeLabel* node = outlined(0);
    // A width of zero still makes an outline texture, so it is not a way to hide the outline.
    ASSERT_NE(node->getOutline(), nullptr);
    const GLImage stroked = drawnAtCentre(node);
    // Texels the text touches are left out, since an outline of the glyphs' own size may still
    // colour their soft edges.
    for (int y = 0; y < stroked.height; ++y)
        for (int x = 0; x < stroked.width; ++x)
            if (isEmpty(text.pixel(x, y))) {
                EXPECT_TRUE(isEmpty(stroked.pixel(x, y))) << x << "," << y;
            }
}

TEST_F(CStrokeLabelTest, HidingTheOutlineRemovesItAndKeepsTheLabelInPlace)
{
    CStrokeLabel* node = outlined(2);
    KTLabelTTF* label = node->getLabel();
    const KTPoint place = label->getPosition();
    const KTPoint anchor = label->getAnchorPoint();
    node->showStroke(false);
    EXPECT_EQ(node->getOutline(), nullptr);
    // Hiding takes away the outline alone; the label has to remain a child or the text would
    // vanish with it.
    EXPECT_EQ(label->getParent(), node);
    EXPECT_EQ(node->getChildrenCount(), 1u);
    EXPECT_TRUE(label->getPosition().equals(place));
    EXPECT_TRUE(label->getAnchorPoint().equals(anchor));

    const GLImage stroked = drawnAtCentre(node);
    for (int y = 0; y < stroked.height; ++y)
        for (int x = 0; x < stroked.width; ++x)
            EXPECT_FALSE(isGreen(stroked.pixel(x, y))) << x << "," << y;
}

TEST_F(CStrokeLabelTest, EachSetterRebuildsTheOutlineWhileShown)
{
    CStrokeLabel* node = outlined(2);
    // Lambdas without captures convert to plain function pointers, so the table needs nothing more
    // than a name and a pointer.
    struct Case {
        const char* name;
        void (*change)(CStrokeLabel*);
    };
    const Case cases[] = {
        {"string", [](CStrokeLabel* n) { n->setString("HHH"); }},
        {"font", [](CStrokeLabel* n) { n->setFont("Helvetica", 30); }},
        {"colour", [](CStrokeLabel* n) { n->setTextColor({0, 0, 255}); }},
        {"dimensions", [](CStrokeLabel* n) { n->setDimensions(KTSize(80, 40)); }},
        {"stroke", [](CStrokeLabel* n) { n->setStroke(3, {0, 0, 255}); }},
    };
    // The cases share one node, so each starts from what the one before it left, and their order
    // matters: the stroke comes last and sets the width measured after the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KTRenderTexture* before = node->getOutline();
        // Keeps the old outline alive past its removal. Otherwise the new one could be given the
        // same address and look unchanged, and asking the old one for its parent would read freed
        // memory.
        before->retain();
        c.change(node);
        ASSERT_NE(node->getOutline(), nullptr);
        EXPECT_NE(node->getOutline(), before);
        EXPECT_EQ(before->getParent(), nullptr);
        before->release();
        // The label and one outline: a rebuild replaces the old outline instead of adding another.
        EXPECT_EQ(node->getChildrenCount(), 2u);
    }
    const KTSize text = node->getLabel()->getTexture()->getContentSize();
    // The stroke case left a width of 3, so the texture is 2 * 3 = 6 wider than the text.
    EXPECT_EQ(node->getOutline()->getSprite()->getContentSize().width, float(int(text.width + 6)));
}

TEST_F(CStrokeLabelTest, ALabelWithoutTextureGetsNoOutline)
{
    // An empty text renders nothing (and a text whose rendering failed
    // drops its texture the same way).
    CStrokeLabel* node = CStrokeLabel::create("", "Helvetica", 24, kTextRed);
    node->setStroke(2, kOutlineGreen);
    node->showStroke(true);
    // Showing the outline is accepted but makes none, so callers have to expect null even after
    // showStroke(true).
    EXPECT_EQ(node->getOutline(), nullptr);
    EXPECT_TRUE(node->getContentSize().equals(KTSizeZero));
}

TEST_F(CStrokeLabelTest, TheContentSizeFollowsTheLabelOnlyOnceAnOutlineIsDrawn)
{
    CStrokeLabel* node = CStrokeLabel::create("HH", "Helvetica", 24, kTextRed);
    // The label already has its text, but the node reports no size, so a layout that relies on the
    // node's size needs the outline drawn first.
    EXPECT_TRUE(node->getContentSize().equals(KTSizeZero));
    node->setStroke(1, kOutlineGreen);
    EXPECT_TRUE(node->getContentSize().equals(KTSizeZero));
    node->showStroke(true);
    EXPECT_TRUE(node->getContentSize().equals(node->getLabel()->getContentSize()));
}

TEST_F(CStrokeLabelTest, TheTextColourIsTheLabelsAndTheNodeColourStaysTheLayers)
{
    CStrokeLabel* node = outlined(2);
    node->setTextColor({0, 0, 255});
    const ktColor3B text = node->getLabel()->getColor();
    EXPECT_EQ(text.b, 255);
    EXPECT_EQ(text.r, 0);
    // The node's own colour is still white, although the text was made red and then blue.
    const ktColor3B layer = node->getColor();
    EXPECT_EQ(layer.r, 255);
    EXPECT_EQ(layer.g, 255);
    EXPECT_EQ(layer.b, 255);

    // The reverse direction: a colour set through the base type leaves the text at blue 255 and
    // does not turn it to 30.
    static_cast<KTNode*>(node)->setColor({10, 20, 30});
    EXPECT_EQ(node->getLabel()->getColor().b, 255);
}

TEST_F(CStrokeLabelTest, OpacityReachesTheLabelAndTheOutlineWhileThereIsOne)
{
    CStrokeLabel* plain = CStrokeLabel::create("HH", "Helvetica", 24, kTextRed);
    // No outline exists at this point, so the opacity has to reach the label without one.
    plain->setOpacity(100);
    EXPECT_EQ(plain->getLabel()->getOpacity(), 100);

    CStrokeLabel* node = outlined(2);
    node->setOpacity(80);
    EXPECT_EQ(node->getLabel()->getOpacity(), 80);
    EXPECT_EQ(node->getOutline()->getSprite()->getOpacity(), 80);
    node->setStroke(3, kOutlineGreen); // a new outline starts opaque
    // The 80 set before is not carried over to the new outline, so a caller that changes the
    // stroke has to set the opacity again.
    EXPECT_EQ(node->getOutline()->getSprite()->getOpacity(), 255);
}

TEST_F(CStrokeLabelTest, EnteringAgainBringsTheLabelBackWithItsOutlineWhenShown)
{
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        CStrokeLabel* node = outlined(2);
        // For the second round this hides the outline again, as outlined() has already shown it.
        node->showStroke(shown);
        node->onEnter();
        node->onExit();
        // Leaving removes both children. The label is used again below, so the node has to keep it
        // alive while it has no parent.
        EXPECT_EQ(node->getChildrenCount(), 0u);
        EXPECT_EQ(node->getOutline(), nullptr);
        node->onEnter();
        EXPECT_EQ(node->getLabel()->getParent(), node);
        // The choice to show the outline survives the exit, though the outline itself does not: it
        // is drawn anew or left out accordingly.
        EXPECT_EQ(node->getOutline() != nullptr, shown);
        EXPECT_EQ(node->getChildrenCount(), shown ? 2u : 1u);
        // Pairs with the second onEnter(), so the node is not left in the entered state.
        node->onExit();
    }
}

TEST_F(CStrokeLabelTest, InitGivesAnEmptyLabelWithTheOutlineOff)
{
    CStrokeLabel* node = new CStrokeLabel();
    ASSERT_TRUE(node->init());
    EXPECT_EQ(node->getLabel()->getParent(), node);
    EXPECT_STREQ(node->getLabel()->getString(), "");
    // The outline can be switched on, but the empty text has no texture to draw it from.
    node->showStroke(true);
    EXPECT_EQ(node->getOutline(), nullptr);
    // This node comes from new and not from create(), so the test gives up the reference itself.
    node->release();
}

} // namespace
} // namespace kite
