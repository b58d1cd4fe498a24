// Rich text: one line under ignore-size, wrapped lines stacked from the
// top otherwise, text runs split between characters, element indices out of
// range, and the lazy layout seen in a frame read back.

#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTConvertUTF.h"
#include "kite/gui/RichElementCustomNode.h"
#include "kite/gui/RichElementImage.h"
#include "kite/gui/RichElementText.h"
#include "kite/gui/RichText.h"

#include "gui/GuiTestSupport.h"

#include <cstring>

namespace kite {
namespace {

using namespace ui;

// Checks how a rich text turns its elements into renderers: where they are placed, how they are
// tagged, and where text runs are cut. Most tests push elements and read the result through
// renderersOf(), which forces a layout and sorts the renderers into drawing order. Boxes of fixed
// size give exact positions without any font, while tests with text take their widths from
// measured labels. The last test draws into a frame instead, to show when a layout runs by itself.
constexpr ktColor3B kWhite = {255, 255, 255};
constexpr const char* kFont = "Helvetica";

// Steps no frames: a layout comes from formatText() or from drawing the scene.
class RichTextTest : public test::GuiTest
{
protected:
    /// A rich text in the scene; ignore-size off with a size when one is given.
    RichText* richText(const KTSize* size = nullptr)
    {
        RichText* text = RichText::create();
        if (size != nullptr) {
            // Under ignore-size the widget takes its size from its elements, so this must be off
            // for the given size to act as the line width.
            text->ignoreContentAdaptWithSize(false);
            text->setSize(*size);
        }
        scene->addChild(text);
        return text;
    }

    static RichElementCustomNode* box(float w, float h, int tag = 0)
    {
        KTNode* node = KTNode::create();
        node->setContentSize(KTSize(w, h));
        return RichElementCustomNode::create(tag, kWhite, 255, node);
    }

    static RichElementText* run(const char* text, int tag = 0)
    {
        return RichElementText::create(tag, kWhite, 255, text, kFont, 12);
    }

    // Measured at run time, because glyph widths depend on the fonts of the platform.
    static float widthOf(const char* text) { return KTLabelTTF::create(text, kFont, 12)->getContentSize().width; }

    /// The renderers, in drawing order, after a layout.
    static KTArray* renderersOf(RichText* text)
    {
        text->formatText();
        // The qualified call reaches the node's raw children, where the container of the renderers
        // is the first one; the widget's own child list is a different one.
        KTNode* container = static_cast<KTNode*>(text->KTNode::getChildren()->objectAtIndex(0));
        // Without the sort the array could still be in the order of adding.
        container->sortAllChildren();
        return container->getChildren();
    }

    static KTNode* renderer(RichText* text, unsigned int index)
    {
        // The cast is unchecked, so index must be below the number of renderers, which can be
        // smaller than the number of elements.
        return static_cast<KTNode*>(renderersOf(text)->objectAtIndex(index));
    }

    /// The texts of the label renderers, in order.
    static std::vector<std::string> labelTexts(RichText* text)
    {
        std::vector<std::string> texts;
        KTArray* renderers = renderersOf(text);
        for (unsigned int i = 0; i < renderers->count(); ++i) {
            // Renderers of boxes and images are not labels and are skipped.
            if (auto* label = dynamic_cast<KTLabelTTF*>(renderers->objectAtIndex(i)))
                texts.push_back(label->getString());
        }
        return texts;
    }
};

TEST_F(RichTextTest, OneMadeWithoutInitAnswersAsAPlainNode)
{
    // Scripts may make one with new; code that takes any node reads its size and sets its anchor.
    auto* text = new RichText();
    text->setAnchorPoint(KTPoint(0, 0));
    EXPECT_TRUE(text->getAnchorPoint().equals(KTPoint(0, 0)));
    EXPECT_TRUE(text->getContentSize().equals(text->Widget::getContentSize())) << "the widget's own size";
    // An object made with new is not in the autorelease pool, so the test gives up its reference
    // itself.
    text->release();
}

TEST_F(RichTextTest, UnderIgnoreSizeTheElementsLieOnOneLineAndGiveTheWidgetTheirSize)
{
    RichText* text = richText();
    text->pushBackElement(box(30, 20));
    text->pushBackElement(box(40, 24));
    text->pushBackElement(box(50, 20));
    // An element starts where the widths before it end: 0, 30, 30 + 40 = 70. The widget becomes
    // 120 wide and as high as the tallest element, 24.
    const float xs[] = {0, 30, 70};
    for (unsigned int i = 0; i < 3; ++i) {
        EXPECT_TRUE(renderer(text, i)->getPosition().equals(KTPoint(xs[i], 0))) << i;
        EXPECT_EQ(renderer(text, i)->getTag(), static_cast<int>(i));
    }
    EXPECT_TRUE(text->getSize().equals(KTSize(120, 24)));
    EXPECT_TRUE(text->getContentSize().equals(KTSize(120, 24)));
}

TEST_F(RichTextTest, WrappedLinesStackDownFromTheTopWithTheVerticalSpaceAboveEach)
{
    struct Case {
        float width;
        float verticalSpace;
        std::vector<KTSize> nodes;
        std::vector<KTPoint> places;
        std::vector<int> tags;
    };
    const Case cases[] = {
        // Two lines 20 and 24 high.
        {50, 5, {KTSize(40, 20), KTSize(40, 24)}, {KTPoint(0, 75), KTPoint(0, 46)}, {0, 10}},
        // 80 wide after 50 of content on a 100-wide line starts the next line.
        {100, 0, {KTSize(50, 10), KTSize(80, 10)}, {KTPoint(0, 90), KTPoint(0, 80)}, {0, 10}},
        // Wider than the whole line: a line of its own below an empty one.
        {100, 0, {KTSize(120, 10), KTSize(10, 10)}, {KTPoint(0, 90), KTPoint(0, 80)}, {10, 20}},
    };
    for (const Case& c : cases) {
        const KTSize size(c.width, 100);
        RichText* text = richText(&size);
        text->setVerticalSpace(c.verticalSpace);
        for (const KTSize& node : c.nodes)
            text->pushBackElement(box(node.width, node.height));
        for (unsigned int i = 0; i < c.places.size(); ++i) {
            const KTPoint p = renderer(text, i)->getPosition();
            // c refers to an element of the array, so the pointer difference is the index of the
            // case.
            EXPECT_TRUE(p.equals(c.places[i])) << &c - cases << "/" << i << ": " << p.x << ", " << p.y;
            EXPECT_EQ(renderer(text, i)->getTag(), c.tags[i]) << &c - cases << "/" << i;
        }
        EXPECT_TRUE(text->getSize().equals(size)) << "the widget keeps its own size";
    }
}

TEST_F(RichTextTest, TagsRepeatAfterTenRenderersOnALine)
{
    const KTSize size(100, 100);
    RichText* text = richText(&size);
    for (int i = 0; i < 11; ++i)
        text->pushBackElement(box(5, 5));
    text->pushBackElement(box(60, 5));
    KTArray* renderers = renderersOf(text);
    int tenths = 0;
    for (unsigned int i = 0; i < renderers->count(); ++i)
        tenths += static_cast<KTNode*>(renderers->objectAtIndex(i))->getTag() == 10 ? 1 : 0;
    EXPECT_EQ(tenths, 2) << "line 0 item 10 and line 1 item 0";
}

TEST_F(RichTextTest, ATextRunSplitsWhereItsCharactersStopFitting)
{
    // 50 of content, then a run of 8 characters with room for a quarter of it.
    const float run8 = widthOf("abcdefgh");
    ASSERT_GT(run8, 0);
    // A quarter of 8 characters is 2, which gives the cut after "ab". The extra 0.01 keeps
    // rounding from making the room smaller than that quarter.
    const KTSize size(50 + run8 / 4 + 0.01f, 100);
    RichText* text = richText(&size);
    text->pushBackElement(box(50, 10));
    text->pushBackElement(run("abcdefgh"));
    EXPECT_EQ(labelTexts(text), (std::vector<std::string>{"ab", "cdefgh"}));
    EXPECT_FLOAT_EQ(renderer(text, 1)->getPosition().x, 50) << "the head follows the earlier content";
    EXPECT_FLOAT_EQ(renderer(text, 2)->getPosition().x, 0) << "the rest starts the next line";
}

TEST_F(RichTextTest, RunsSplitBetweenWholeCharactersAndANarrowLineStillTakesOne)
{
    struct Case {
        const char* text;
        float width; // as a fraction of the run's width
    };
    const Case cases[] = {
        {"\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE7\xAC\xA6\xE6\xB5\x8B\xE8\xAF\x95", 0.5f}, // six Chinese characters
        {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82z", 0.4f}, // one to four bytes each
        {"abc", 0},
    };
    for (const Case& c : cases) {
        // A factor of 0 gives a line with no room at all, yet the layout has to move on by a
        // character a line to come to an end.
        const KTSize size(widthOf(c.text) * c.width, 100);
        RichText* text = richText(&size);
        text->pushBackElement(run(c.text));
        const std::vector<std::string> pieces = labelTexts(text);
        EXPECT_GE(pieces.size(), 2u) << c.text;
        std::string joined;
        for (const std::string& piece : pieces) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
            EXPECT_FALSE(piece.empty()) << c.text;
            // A cut inside a character would leave part of its bytes in a piece, and such a piece
            // is not legal UTF-8.
            EXPECT_TRUE(ktIsLegalUTF8String(bytes, bytes + piece.size())) << c.text << ": " << piece;
            joined += piece;
        }
        // Nothing may be lost or doubled at a cut.
        EXPECT_EQ(joined, c.text);
        if (c.width == 0) {
            EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b", "c"})) << "one character per line";
        }
    }
}

TEST_F(RichTextTest, ATextMadeWithoutInitIsSizedPlacedAndDrawnSafely)
{
    // Scripts can make one (RichText:new()) and hand it to node functions.
    auto* bare = new RichText();
    bare->setAnchorPoint(KTPoint(0, 0));
    EXPECT_EQ(bare->getContentSize().width, 0);
    // Without init the usual set-up has not run, so layout, adding and drawing are gone through
    // here one after another.
    bare->formatText();
    scene->addChild(bare);
    KTDirector::sharedDirector()->drawScene();
    bare->removeFromParent();
    // removeFromParent() drops the scene's reference; the one from new is still held until here.
    bare->release();
}

TEST_F(RichTextTest, BadIndicesNullElementsAndMissingImagesArePassedOver)
{
    RichText* text = richText();
    text->pushBackElement(box(30, 10, 1));
    text->pushBackElement(RichElementImage::create(2, kWhite, 255, "no-such-image.png"));
    text->pushBackElement(box(40, 10, 3));
    // There are three elements, so 0 to 3 are valid places; -1 and 4 are refused, and so are the
    // null elements.
    text->insertElement(box(5, 5), -1);
    text->insertElement(box(5, 5), 4);
    text->insertElement(nullptr, 0);
    text->pushBackElement(nullptr);
    // The element itself is accepted as the fourth, but with no node it gives no renderer.
    text->pushBackElement(RichElementCustomNode::create(4, kWhite, 255, nullptr));
    text->removeElement(-1);
    text->removeElement(5);
    text->removeElement(static_cast<RichElement*>(nullptr));
    // Four elements are held but two renderers come out: the boxes of 30 and 40.
    ASSERT_EQ(renderersOf(text)->count(), 2u);
    EXPECT_FLOAT_EQ(renderer(text, 1)->getPosition().x, 30) << "the missing image is 0 wide";
    EXPECT_TRUE(text->getSize().equals(KTSize(70, 10)));

    RichElement* last = box(10, 10);
    // Index 4 equals the count, so this appends. It works because the element without a node is
    // counted too.
    text->insertElement(last, 4);
    text->removeElement(0);
    // With the box of 30 gone, the box of 40 starts at 0 and the last one at 40.
    EXPECT_FLOAT_EQ(renderer(text, 1)->getPosition().x, 40);
    text->removeElement(last);
    // getSize() is read directly below, without a helper that would lay out first.
    text->formatText();
    EXPECT_TRUE(text->getSize().equals(KTSize(40, 10)));
}

TEST_F(RichTextTest, ALayoutRunsAgainAtTheNextDrawAfterAnElementChangeButNotAfterANewSize)
{
    const KTSize size(60, 60);
    RichText* text = richText(&size);
    text->setAnchorPoint(KTPointZero);
    text->setPosition(KTPoint(2, 2));
    const std::string red = plainFile("red.png", 8, 8, {255, 0, 0, 255});
    const std::string blue = plainFile("blue.png", 8, 8, {0, 0, 255, 255});
    text->pushBackElement(box(20, 8));
    text->pushBackElement(RichElementImage::create(0, kWhite, 255, red.c_str()));
    // The line is 8 high at the top of the widget: frame y 54 to 62.
    test::GLImage frame = frameOf([&] { scene->visit(); });
    // The widget starts at x 2 and the box is 20 wide, so the red image covers x 22 to 30. The box
    // draws nothing, so x 12 stays clear.
    EXPECT_TRUE(test::pixelNear(frame, 26, 57, {255, 0, 0, 255}));
    EXPECT_TRUE(test::pixelNear(frame, 12, 57, {0, 0, 0, 0}));

    text->setSize(KTSize(60, 30));
    frame = frameOf([&] { scene->visit(); });
    // The image is still at the height worked out for 60, although the widget is now 30 high.
    EXPECT_TRUE(test::pixelNear(frame, 26, 57, {255, 0, 0, 255})) << "a new size alone keeps the layout";

    text->insertElement(RichElementImage::create(0, kWhite, 255, blue.c_str()), 0);
    frame = frameOf([&] { scene->visit(); });
    // The top is now at 2 + 30 = 32, so the line covers y 24 to 32. Blue takes x 2 to 10, the box
    // 20 more, and red x 30 to 38. The old place of red is clear.
    EXPECT_TRUE(test::pixelNear(frame, 6, 27, {0, 0, 255, 255})) << "laid out again in the new size";
    EXPECT_TRUE(test::pixelNear(frame, 34, 27, {255, 0, 0, 255}));
    EXPECT_TRUE(test::pixelNear(frame, 26, 57, {0, 0, 0, 0}));

    text->setEnabled(false);
    frame = frameOf([&] { scene->visit(); });
    EXPECT_TRUE(test::pixelNear(frame, 6, 27, {0, 0, 0, 0})) << "a disabled rich text is not drawn";
}

} // namespace
} // namespace kite
