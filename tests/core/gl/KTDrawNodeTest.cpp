// The draw node: how its buffer grows, what each shape appends, the colours
// it stores, when it uploads, and what the shapes look like read back.

#include "kite/core/gl/KTDrawNode.h"
#include "kite/core/gl/ktVertexTypes.h"

#include "GLCallCounter.h"
#include "ViewGLTest.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kite {
namespace {

using test::recordedBufferUploads;
using test::recordedDraws;

constexpr ktColor4F kRed = {1, 0, 0, 1};

class KTDrawNodeTest : public test::ViewGLTest
{
protected:
    /// Draws the node once and returns the vertex count of its draw.
    GLsizei drawnVertices(KTDrawNode* node)
    {
        // The reset leaves just this visit's draws and uploads on record, which callers rely on
        // when they inspect the uploads afterwards.
        test::resetGLCallCounts();
        node->visit();
        EXPECT_EQ(recordedDraws().size(), 1u);
        // -1 marks a missing draw, because 0 is a valid result: a node without vertices still
        // makes one draw call.
        return recordedDraws().empty() ? -1 : recordedDraws().back().count;
    }

    /// The vertex at index of the last upload.
    static ktV2F_C4B_T2F uploadedVertex(size_t index)
    {
        ktV2F_C4B_T2F v{};
        const auto& bytes = recordedBufferUploads().back();
        // The upload is a plain byte list, so the vertex is copied out rather than read through a
        // cast pointer. There must be an upload on record, and index must lie within it.
        std::memcpy(&v, bytes.data() + index * sizeof v, sizeof v);
        return v;
    }
};

TEST_F(KTDrawNodeTest, TheBufferStartsAt512AndDoublesOnceFor100Dots)
{
    test::resetGLCallCounts();
    KTDrawNode* node = KTDrawNode::create();
    ASSERT_EQ(recordedBufferUploads().size(), 1u);
    EXPECT_EQ(recordedBufferUploads()[0].size(), 512 * sizeof(ktV2F_C4B_T2F));

    for (int i = 0; i < 100; ++i)
        node->drawDot(KTPoint(float(i), 0), 1, kRed);
    // 100 dots of 6 vertices make 600, which exceeds 512 and fits after one doubling to 1024. The
    // upload then covers the whole capacity, not just the 600 vertices in use.
    EXPECT_EQ(drawnVertices(node), 600);
    ASSERT_EQ(recordedBufferUploads().size(), 1u);
    EXPECT_EQ(recordedBufferUploads()[0].size(), 1024 * sizeof(ktV2F_C4B_T2F));
}

TEST_F(KTDrawNodeTest, EachShapeAppendsItsVertexCount)
{
    const KTPoint square[4] = {KTPoint(0, 0), KTPoint(10, 0), KTPoint(10, 10), KTPoint(0, 10)};
    // The lambdas capture nothing, so they convert to the plain function pointer in add; the
    // points are therefore passed as an argument.
    struct Case {
        const char* shape;
        void (*add)(KTDrawNode*, const KTPoint*);
        GLsizei vertices;
    };
    // Both polygon counts fit 3(n - 2) for the fill plus 6n for the border: 3 + 18 = 21 for three
    // points and 6 + 24 = 30 for four, even with a border width of 0. Fewer than three points, or
    // a null array, append nothing.
    const Case cases[] = {
        {"dot", [](KTDrawNode* n, const KTPoint*) { n->drawDot(KTPoint(5, 5), 2, kRed); }, 6},
        {"segment", [](KTDrawNode* n, const KTPoint*) { n->drawSegment(KTPoint(0, 0), KTPoint(9, 0), 2, kRed); }, 18},
        {"triangle", [](KTDrawNode* n, const KTPoint* p) { n->drawPolygon(p, 3, kRed, 1, kRed); }, 21},
        {"square", [](KTDrawNode* n, const KTPoint* p) { n->drawPolygon(p, 4, kRed, 0, kRed); }, 30},
        {"two points", [](KTDrawNode* n, const KTPoint* p) { n->drawPolygon(p, 2, kRed, 1, kRed); }, 0},
        {"no points", [](KTDrawNode* n, const KTPoint*) { n->drawPolygon(nullptr, 4, kRed, 1, kRed); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        // A new node per case, since shapes accumulate in the buffer and the counts would add up.
        KTDrawNode* node = KTDrawNode::create();
        c.add(node, square);
        EXPECT_EQ(drawnVertices(node), c.vertices);
    }
}

TEST_F(KTDrawNodeTest, ColoursAreStoredAsTruncatedBytesAndCleanFramesUploadNothing)
{
    KTDrawNode* node = KTDrawNode::create();
    node->drawDot(KTPoint(5, 5), 2, ktColor4F{1, 0.5f, 0, 1});
    test::resetGLCallCounts();
    node->visit();
    ASSERT_EQ(recordedBufferUploads().size(), 1u);
    const ktColor4B stored = uploadedVertex(0).colors;
    EXPECT_EQ(stored.r, 255);
    // 0.5 * 255 is 127.5, and rounding would have stored 128.
    EXPECT_EQ(stored.g, 127);
    EXPECT_EQ(stored.b, 0);
    EXPECT_EQ(stored.a, 255);

    test::resetGLCallCounts();
    // Nothing was added since the last visit, so the buffer on the GPU is still current and is
    // drawn again as it is.
    node->visit();
    EXPECT_TRUE(recordedBufferUploads().empty()) << "clean: no upload";

    node->clear();
    EXPECT_EQ(drawnVertices(node), 0);
    EXPECT_EQ(recordedBufferUploads().size(), 1u) << "clear marks the buffer dirty";
}

TEST_F(KTDrawNodeTest, ADotIsRoundAndEverythingDrawsInOneCall)
{
    KTDrawNode* node = KTDrawNode::create();
    node->drawDot(KTPoint(32, 32), 8, kRed);
    node->drawSegment(KTPoint(4, 4), KTPoint(20, 4), 2, ktColor4F{0, 0, 1, 1});
    unsigned int draws = 0;
    const test::GLImage frame = frameOf([&] {
        // The global counter keeps running, so the difference around visit isolates this node's
        // draws from whatever else the frame does.
        const unsigned int before = g_uNumberOfDraws;
        node->visit();
        draws = g_uNumberOfDraws - before;
    });
    EXPECT_EQ(draws, 1u);
    EXPECT_TRUE(test::pixelNear(frame, 32, 32, {255, 0, 0, 255})) << "centre";
    EXPECT_TRUE(test::pixelNear(frame, 38, 32, {255, 0, 0, 255})) << "inside the radius";
    EXPECT_TRUE(test::pixelNear(frame, 41, 32, {0, 0, 0, 0})) << "beyond the radius";
    // 6 units right and 6 up is about 8.5 from the centre, outside the radius of 8 but inside the
    // square that encloses the dot. A dot drawn as a plain square would fail here.
    EXPECT_TRUE(test::pixelNear(frame, 38, 38, {0, 0, 0, 0})) << "a corner of the dot's square";
    EXPECT_TRUE(test::pixelNear(frame, 12, 4, {0, 0, 255, 255})) << "on the segment";
    EXPECT_TRUE(test::pixelNear(frame, 12, 7, {0, 0, 0, 0})) << "beside the segment";
    // One unit left of the segment's start at x = 4, so it is covered only because the ends extend
    // past the end points.
    EXPECT_TRUE(test::pixelNear(frame, 3, 4, {0, 0, 255, 255})) << "in the round cap";
}

TEST_F(KTDrawNodeTest, APolygonIsFilledAndOutlinedInsideItsBorder)
{
    KTDrawNode* node = KTDrawNode::create();
    const KTPoint square[4] = {KTPoint(16, 16), KTPoint(48, 16), KTPoint(48, 48), KTPoint(16, 48)};
    node->drawPolygon(square, 4, ktColor4F{0, 1, 0, 1}, 3, kRed);
    const test::GLImage frame = frameOf([&] { node->visit(); });
    EXPECT_TRUE(test::pixelNear(frame, 32, 32, {0, 255, 0, 255})) << "fill";
    // The border of 3 reaches to both sides of the edge at y = 16: rows 17 and 14 both lie within
    // it, while row 10 is 6 away and stays empty.
    EXPECT_TRUE(test::pixelNear(frame, 32, 17, {255, 0, 0, 255})) << "border inside the edge";
    EXPECT_TRUE(test::pixelNear(frame, 32, 14, {255, 0, 0, 255})) << "border outside the edge";
    EXPECT_TRUE(test::pixelNear(frame, 32, 10, {0, 0, 0, 0})) << "beyond the border";
}

} // namespace
} // namespace kite
