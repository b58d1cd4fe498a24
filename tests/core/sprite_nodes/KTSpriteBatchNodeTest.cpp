// Sprite batch nodes: one draw call for all their sprites, the same picture
// as the sprites drawn alone, and an atlas kept in drawing order through
// insertions, removals and re-sorts.

#include "kite/core/gl/KTTextureAtlas.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/sprite_nodes/KTSpriteBatchNode.h"

#include "SpriteTestSupport.h"

#include <cstring>

namespace kite {
namespace {

using namespace test;

using test::kRed;
using test::kGreen;
using test::kBlue;
using test::kYellow;

/// Quadrants of 8 x 8 texels (from the top left): red, green, blue, yellow.
RGBA quadrants(int x, int y)
{
    return x < 8 ? (y < 8 ? kRed : kBlue) : (y < 8 ? kGreen : kYellow);
}

// Texel rectangles with y counted down from the top left, to match quadrants(): blue lies below
// red, so its rectangle starts at y = 8.
const KTRect kRedRect(0, 0, 8, 8);
const KTRect kGreenRect(8, 0, 8, 8);
const KTRect kBlueRect(0, 8, 8, 8);
const KTRect kYellowRect(8, 8, 8, 8);

// Fixture for batches over one sheet of four colours. The tests build the same sprites in a batch
// and under a plain node and compare the two pictures, or look straight into the atlas. render()
// visits the tree, which sorts the children and brings the atlas up to date, so the order and
// consistency checks mostly follow a render.
class KTSpriteBatchNodeTest : public SpriteGLTest
{
protected:
    void SetUp() override
    {
        SpriteGLTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is checked
        // here before a texture is made without a working context.
        if (!HasFatalFailure())
            sheet = texture(makePixels(16, 16, quadrants));
    }

    KTSprite* sprite(const KTRect& rect, float x = 0, float y = 0)
    {
        // The anchor at the origin makes the position the sprite's lower left corner, which keeps
        // the pixel coordinates in the tests easy to work out.
        KTSprite* s = KTSprite::createWithTexture(sheet, rect);
        s->setAnchorPoint(KTPointZero);
        s->setPosition(KTPoint(x, y));
        return s;
    }

    KTSpriteBatchNode* batch(unsigned int capacity = kKTDefaultSpriteBatchCapacity)
    {
        return KTSpriteBatchNode::createWithTexture(sheet, capacity);
    }

    /// The root that child was placed under before, or a new one.
    static KTNode* rootWith(KTNode* child)
    {
        // Lets a test render the same node again and again: the second call finds the root of the
        // first one instead of adding the child to another parent.
        if (child->getParent() != nullptr)
            return child->getParent();
        KTNode* root = KTNode::create();
        root->addChild(child);
        return root;
    }

    static KTSprite* descendant(KTSpriteBatchNode* b, unsigned int i)
    {
        return static_cast<KTSprite*>(b->getDescendants()->objectAtIndex(i));
    }

    /// Every descendant's atlas index is its place, and the atlas holds its quad there.
    static void expectConsistent(KTSpriteBatchNode* b)
    {
        KTTextureAtlas* atlas = b->getTextureAtlas();
        // The assertion returns from this helper when the counts differ, which keeps the loop from
        // reading quads beyond those in use.
        ASSERT_EQ(atlas->getTotalQuads(), b->getDescendants()->count());
        const ktV3F_C4B_T2F_Quad* quads = atlas->getQuads();
        for (unsigned int i = 0; i < b->getDescendants()->count(); ++i) {
            KTSprite* s = descendant(b, i);
            EXPECT_EQ(s->getAtlasIndex(), i);
            EXPECT_EQ(s->getBatchNode(), b);
            // Compared byte by byte, so the sprite's own quad and the atlas copy must be
            // identical, not just close. The sprites must have been updated since their last
            // change.
            EXPECT_EQ(0, memcmp(&quads[i], &s->getQuad(), sizeof(ktV3F_C4B_T2F_Quad))) << "quad " << i;
        }
    }

    /// The descendants, as the sprites given in order.
    static std::vector<KTSprite*> order(KTSpriteBatchNode* b)
    {
        std::vector<KTSprite*> sprites;
        for (unsigned int i = 0; i < b->getDescendants()->count(); ++i)
            sprites.push_back(descendant(b, i));
        return sprites;
    }

    // The texture shared by the sprites and the batches.
    KTTexture2D* sheet = nullptr;
};

// Alone, the sprites (all of one sheet) draw through the frame's quad batch:
// one draw as well.
TEST_F(KTSpriteBatchNodeTest, AHundredSpritesTakeOneDrawCallInABatchAndAlone)
{
    const KTRect rects[] = {kRedRect, kGreenRect, kBlueRect, kYellowRect};
    KTNode* alone = KTNode::create();
    KTSpriteBatchNode* batched = batch();
    for (int i = 0; i < 100; ++i) {
        // The sprites are 8 wide but 6 apart, so neighbours overlap by 2 pixels. Together with the
        // three z orders this makes a wrong drawing order visible in the picture.
        const float x = float(i % 10) * 6, y = float(i / 10) * 6;
        alone->addChild(sprite(rects[i % 4], x, y), i % 3);
        batched->addChild(sprite(rects[i % 4], x, y), i % 3);
    }
    unsigned int aloneDraws = 0, batchDraws = 0;
    const GLImage expected = render(rootWith(alone), &aloneDraws);
    const GLImage actual = render(rootWith(batched), &batchDraws);
    EXPECT_EQ(aloneDraws, 1u);
    EXPECT_EQ(batchDraws, 1u);
    EXPECT_TRUE(imagesNear(actual, expected));
    expectConsistent(batched);
}

// A tree of sprites with transforms, flips, colours and children on both
// sides of their parents draws in a batch exactly as it does alone.
TEST_F(KTSpriteBatchNodeTest, DrawsTheSamePictureAsTheSpritesAlone)
{
    // Builds the same tree under whichever parent it gets, so a difference in the pictures comes
    // from the batch and not from the sprites.
    auto build = [&](KTNode* parent) {
        KTSprite* big = sprite(kRedRect, 4, 4);
        big->setScale(3);
        KTSprite* behind = sprite(kBlueRect, 4, 4);
        KTSprite* front = sprite(kGreenRect, -2, 2);
        front->setFlipX(true);
        front->setScale(0.5f, 1);
        big->addChild(behind, -1);
        big->addChild(front, 1);
        parent->addChild(big, 0);

        KTSprite* turned = sprite(kYellowRect, 40, 10);
        turned->setRotation(90);
        turned->setFlipY(true);
        turned->setColor({255, 128, 128});
        turned->setOpacity(200);
        parent->addChild(turned, -1);

        KTSprite* skewed = sprite(kGreenRect, 40, 40);
        skewed->setScaleX(2);
        skewed->setAnchorPoint(KTPoint(0.5f, 0.5f));
        parent->addChild(skewed, 2);
    };
    KTNode* alone = KTNode::create();
    // Both parents are moved off the origin by the same amount, so the batch's own transform is
    // part of the comparison.
    alone->setPosition(KTPoint(3, 2));
    build(alone);
    KTSpriteBatchNode* batched = batch();
    batched->setPosition(KTPoint(3, 2));
    build(batched);

    const GLImage expected = render(rootWith(alone));
    EXPECT_TRUE(imagesNear(render(rootWith(batched)), expected, 1, "first"));
    expectConsistent(batched);

    // Changes after the first frame reach the atlas.
    for (KTNode* parent : {static_cast<KTNode*>(alone), static_cast<KTNode*>(batched)}) {
        // The first render sorted the children by z order: the turned sprite (-1) is now at 0, big
        // (0) at 1 and skewed (2) at 2. In the same way index 0 inside big is the child behind it.
        KTSprite* big = static_cast<KTSprite*>(parent->getChildren()->objectAtIndex(1));
        big->setPosition(KTPoint(10, 6));
        static_cast<KTSprite*>(big->getChildren()->objectAtIndex(0))->setFlipY(true);
        static_cast<KTSprite*>(parent->getChildren()->objectAtIndex(0))->setOpacity(90);
        static_cast<KTSprite*>(parent->getChildren()->objectAtIndex(2))->ignoreAnchorPointForPosition(true);
    }
    EXPECT_TRUE(imagesNear(render(rootWith(batched)), render(rootWith(alone)), 1, "changed"));
}

// Frame after frame only some sprites move: the atlas sends up just the
// quads that changed (a few) or all of them (many), and every frame shows
// what the same sprites show alone.
TEST_F(KTSpriteBatchNodeTest, FramesWhereFewOrManySpritesMoveDrawEveryChange)
{
    const KTRect rects[] = {kRedRect, kGreenRect, kBlueRect, kYellowRect};
    KTNode* alone = KTNode::create();
    KTSpriteBatchNode* batched = batch();
    for (int i = 0; i < 24; ++i) {
        // Six columns of sprites 10 apart do not overlap at first, so a quad that was not sent up
        // shows as a sprite in its old place.
        const float x = float(i % 6) * 10, y = float(i / 6) * 10;
        alone->addChild(sprite(rects[i % 4], x, y));
        batched->addChild(sprite(rects[i % 4], x, y));
    }
    KTNode* aloneRoot = rootWith(alone);
    KTNode* batchedRoot = rootWith(batched);
    EXPECT_TRUE(imagesNear(render(batchedRoot), render(aloneRoot), 1, "first"));
    struct Move {
        const char* name;
        std::vector<unsigned int> sprites;
    };
    // The first and the last sprite together are few changes spread over the whole atlas. A single
    // sprite follows the full update to show that small updates still work after it.
    const Move moves[] = {
        {"one sprite", {7}},
        {"the first and the last", {0, 23}},
        {"every sprite", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
        {"one sprite again", {16}},
    };
    float shift = 3;
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        for (KTNode* parent : {alone, static_cast<KTNode*>(batched)}) {
            for (unsigned int i : move.sprites) {
                KTNode* child = static_cast<KTNode*>(parent->getChildren()->objectAtIndex(i));
                // The first move adds (3, 1.5). The sign turns after each move, so the sprites
                // stay near their places and inside the frame.
                child->setPosition(child->getPosition() + KTPoint(shift, shift / 2));
            }
        }
        shift = -shift;
        EXPECT_TRUE(imagesNear(render(batchedRoot), render(aloneRoot), 1, move.name));
        // Besides the picture, the atlas must still hold the quads of the sprites that did not
        // move.
        expectConsistent(batched);
    }
}

// A sprite drawn plain for a frame, then turned, flipped, skewed and plain
// again (a child following its parent through it): each frame's batch shows
// what the sprites show alone.
TEST_F(KTSpriteBatchNodeTest, ASpriteTurnedSkewedAndFlippedAfterPlainFramesDrawsEachChange)
{
    auto build = [&](KTNode* parent) {
        // The child sits at the parent's right edge, so it has to follow each turn, skew and
        // scale.
        KTSprite* s = sprite(kRedRect, 20, 20);
        s->addChild(sprite(kGreenRect, 8, 0));
        parent->addChild(s);
    };
    KTNode* alone = KTNode::create();
    KTSpriteBatchNode* batched = batch();
    build(alone);
    build(batched);
    KTNode* aloneRoot = rootWith(alone);
    KTNode* batchedRoot = rootWith(batched);
    struct Change {
        const char* name;
        void (*apply)(KTSprite*);
    };
    // The changes are applied in order to the same sprite and build on each other. Turning on one
    // axis needs the 90 degrees set before it, and the last step leaves the scale of 1.5 in place.
    const Change changes[] = {
        {"plain", [](KTSprite* s) { s->setPosition(KTPoint(24, 22)); }},
        {"turned and flipped",
         [](KTSprite* s) {
             s->setRotation(90);
             s->setFlipX(true);
         }},
        {"turned on one axis", [](KTSprite* s) { s->setRotationX(0); }},
        {"skewed",
         [](KTSprite* s) {
             s->setRotation(0);
             s->setSkewX(30);
             s->setScale(1.5f);
         }},
        {"plain again",
         [](KTSprite* s) {
             s->setSkewX(0);
             s->setFlipX(false);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        for (KTNode* parent : {alone, static_cast<KTNode*>(batched)})
            change.apply(static_cast<KTSprite*>(parent->getChildren()->objectAtIndex(0)));
        EXPECT_TRUE(imagesNear(render(batchedRoot), render(aloneRoot), 1, change.name));
        expectConsistent(batched);
    }
}

TEST_F(KTSpriteBatchNodeTest, ZOrderDecidesTheAtlasOrder)
{
    // The three sprites lie on the same spot, so pixel (12, 12) shows whichever is drawn last.
    KTSpriteBatchNode* b = batch();
    KTSprite* red = sprite(kRedRect, 10, 10);
    KTSprite* green = sprite(kGreenRect, 10, 10);
    KTSprite* blue = sprite(kBlueRect, 10, 10);
    b->addChild(red, 2);
    b->addChild(green, -1);
    b->addChild(blue, 0);
    EXPECT_EQ(order(b), (std::vector<KTSprite*>{red, green, blue})) << "appended until the first visit";

    KTNode* root = rootWith(b);
    EXPECT_TRUE(pixelNear(render(root), 12, 12, kRed));
    // Sorted by z order, green (-1) comes before blue (0) and red (2), so red ends on top.
    EXPECT_EQ(order(b), (std::vector<KTSprite*>{green, blue, red}));
    expectConsistent(b);

    // At -5 red drops below green and blue is left on top. The order changes with the next render.
    b->reorderChild(red, -5);
    EXPECT_TRUE(pixelNear(render(root), 12, 12, kBlue));
    EXPECT_EQ(order(b), (std::vector<KTSprite*>{red, green, blue}));
    expectConsistent(b);

    // Setting the z order on the sprite itself must reach the batch just as reorderChild() does.
    green->setZOrder(7);
    EXPECT_TRUE(pixelNear(render(root), 12, 12, kGreen));
    EXPECT_EQ(order(b), (std::vector<KTSprite*>{red, blue, green}));
    expectConsistent(b);
}

TEST_F(KTSpriteBatchNodeTest, ChildrenDrawBeforeOrAfterTheirParentByTheSignOfTheirZ)
{
    KTSpriteBatchNode* b = batch();
    KTSprite* parent = sprite(kRedRect, 10, 10);
    b->addChild(parent);
    // This child covers the parent's own square from (10, 10) to (18, 18). The other one starts at
    // (14, 14), so pixel (11, 11) tells parent from lower child and (15, 15) shows the upper one.
    KTSprite* under = sprite(kBlueRect, 0, 0);
    KTSprite* over = sprite(kGreenRect, 4, 4);
    parent->addChild(over, 1);
    parent->addChild(under, -1);

    const GLImage frame = render(rootWith(b));
    EXPECT_TRUE(pixelNear(frame, 11, 11, kRed)) << "the parent covers the child below it";
    EXPECT_TRUE(pixelNear(frame, 15, 15, kGreen));
    EXPECT_EQ(order(b), (std::vector<KTSprite*>{under, parent, over}));
    expectConsistent(b);
    // The draw stamps draw orders as it walks the tree: each sprite before
    // its children, the children in z order.
    EXPECT_LT(b->getDrawOrder(), parent->getDrawOrder());
    // Draw order and atlas order differ here: the lower child has the first quad in the atlas but
    // is stamped after its parent.
    EXPECT_LT(parent->getDrawOrder(), under->getDrawOrder());
    EXPECT_LT(under->getDrawOrder(), over->getDrawOrder());

    // The range covers the parent's whole subtree: the lower child's quad is at 0, the parent's at
    // 1 and the upper child's at 2.
    EXPECT_EQ(b->highestAtlasIndexInChild(parent), 2u);
    EXPECT_EQ(b->lowestAtlasIndexInChild(parent), 0u);
    EXPECT_EQ(b->atlasIndexForChild(over, 1), 2u);
    // Where a new child would be inserted: before its parent.
    EXPECT_EQ(b->atlasIndexForChild(under, -1), 1u);
    // Numbering from 0 over three sprites returns 3, the next free index. The order was already
    // right, so nothing may change.
    EXPECT_EQ(b->rebuildIndexInOrder(b, 0), 3u);
    expectConsistent(b);

    // A sprite inserted at an index shifts the ones after it.
    KTSprite* extra = sprite(kYellowRect);
    b->insertChild(extra, 1);
    EXPECT_EQ(order(b), (std::vector<KTSprite*>{under, extra, parent, over}));
    EXPECT_EQ(parent->getAtlasIndex(), 2u);
    EXPECT_EQ(over->getAtlasIndex(), 3u);
}

TEST_F(KTSpriteBatchNodeTest, TheAtlasGrowsByAThird)
{
    // A capacity of 0 is replaced by 29 quads. The thirtieth sprite does not fit, and the atlas
    // grows to (29 + 1) x 4 / 3 = 40.
    KTSpriteBatchNode* b = batch(0);
    EXPECT_EQ(b->getTextureAtlas()->getCapacity(), 29u);
    for (int i = 0; i < 30; ++i)
        b->addChild(sprite(kRedRect));
    EXPECT_EQ(b->getTextureAtlas()->getCapacity(), 40u);
    EXPECT_EQ(b->getTextureAtlas()->getTotalQuads(), 30u);
    // The render writes the final quads, which the comparison with the sprites relies on.
    render(rootWith(b));
    expectConsistent(b);
}

TEST_F(KTSpriteBatchNodeTest, RemovalTakesTheSubtreeOutAndRenumbers)
{
    KTSpriteBatchNode* b = batch();
    KTSprite* first = sprite(kRedRect);
    KTSprite* parent = sprite(kGreenRect);
    KTSprite* last = sprite(kBlueRect);
    b->addChild(first, 0);
    b->addChild(parent, 1);
    b->addChild(last, 2);
    KTSprite* childA = sprite(kYellowRect);
    KTSprite* childB = sprite(kYellowRect);
    parent->addChild(childA);
    parent->addChild(childB);
    render(rootWith(b));
    // Three children of the batch and two grandchildren make five quads, as nested sprites take
    // places in the same atlas.
    ASSERT_EQ(b->getTextureAtlas()->getTotalQuads(), 5u);

    // Keeps the parent, and with it its children, alive after the batch lets go of it, since the
    // three are still inspected and drawn below.
    parent->retain();
    b->removeChild(parent, true);
    EXPECT_EQ(b->getTextureAtlas()->getTotalQuads(), 2u);
    EXPECT_EQ(order(b), (std::vector<KTSprite*>{first, last}));
    expectConsistent(b);
    // The whole subtree has to forget the batch. A child left with the old index or batch would go
    // on writing into an atlas it no longer belongs to.
    for (KTSprite* gone : {parent, childA, childB}) {
        EXPECT_EQ(gone->getBatchNode(), nullptr);
        EXPECT_EQ(gone->getAtlasIndex(), kKTSpriteIndexNotInitialized);
    }
    // Standalone again: it draws itself, its children with it in one draw
    // of the frame's batch.
    unsigned int draws = 0;
    render(rootWith(parent), &draws);
    EXPECT_EQ(draws, 1u);
    parent->release();

    // A child removed from a sprite in the batch leaves the atlas too.
    KTSprite* grand = sprite(kRedRect);
    // A child added to a sprite already in the batch takes its quad at once, before a render, and
    // removing it gives the quad back just as directly.
    last->addChild(grand);
    EXPECT_EQ(b->getTextureAtlas()->getTotalQuads(), 3u);
    last->removeChild(grand, true);
    EXPECT_EQ(b->getTextureAtlas()->getTotalQuads(), 2u);
    render(rootWith(b));
    expectConsistent(b);

    // Index 0 is the sprite called first, so the quad that remains is that of last.
    b->removeChildAtIndex(0, true);
    EXPECT_EQ(b->getTextureAtlas()->getTotalQuads(), 1u);
}

TEST_F(KTSpriteBatchNodeTest, RemovingAllChildrenEmptiesTheAtlas)
{
    KTSpriteBatchNode* b = batch();
    KTSprite* a = sprite(kRedRect);
    KTSprite* child = sprite(kRedRect);
    a->addChild(child);
    b->addChild(a);
    // Holds the sprite, and through it its child, beyond the removal, so that both can be checked
    // and drawn on their own.
    a->retain();
    b->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(b->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_EQ(b->getDescendants()->count(), 0u);
    EXPECT_EQ(a->getBatchNode(), nullptr);
    EXPECT_EQ(child->getBatchNode(), nullptr);

    unsigned int draws = 0;
    render(rootWith(b), &draws);
    EXPECT_EQ(draws, 0u) << "an empty batch draws nothing";
    render(rootWith(a), &draws);
    EXPECT_EQ(draws, 1u) << "the sprite and its child, standalone, in one batch";
    a->release();
}

TEST_F(KTSpriteBatchNodeTest, SpritesOutlivingTheirBatchBecomeStandalone)
{
    // Made with new instead of a factory, so the test owns the sole reference and the release
    // below destroys the batch at that point.
    KTSpriteBatchNode* b = new KTSpriteBatchNode();
    ASSERT_TRUE(b->initWithTexture(sheet, 4));
    KTSprite* kept = sprite(kRedRect, 2, 2);
    b->addChild(kept);
    // The batch held a reference of its own, and this one lets the sprite outlive it.
    kept->retain();
    b->release();

    EXPECT_EQ(kept->getBatchNode(), nullptr);
    // The parent pointer must be cleared as well: rootWith() would otherwise follow it to the
    // destroyed batch.
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_TRUE(pixelNear(render(rootWith(kept)), 4, 4, kRed));
    kept->release();
}

TEST_F(KTSpriteBatchNodeTest, AnInvisibleParentHidesItsDescendants)
{
    KTSpriteBatchNode* b = batch();
    KTSprite* parent = sprite(kRedRect, 10, 10);
    KTSprite* child = sprite(kGreenRect, 20, 20);
    parent->addChild(child);
    b->addChild(parent);
    KTNode* root = rootWith(b);

    // The child's own visible flag stays set, so it must be hidden through its parent.
    parent->setVisible(false);
    const GLImage hidden = render(root);
    EXPECT_TRUE(imagesNear(hidden, GLImage::filled(kFrameW, kFrameH, {0, 0, 0, 0})));
    // A hidden sprite keeps its place in the atlas, and its quad is collapsed to the origin so
    // that it covers no pixel.
    const ktVertex3F collapsed = child->getQuad().tr.vertices;
    EXPECT_EQ(collapsed.x, 0);
    EXPECT_EQ(collapsed.y, 0);

    parent->setVisible(true);
    // The child's corner is at 10 + 20 = 30 on both axes and it is 8 wide, so pixel (32, 32) lies
    // inside it. Showing the parent again must restore the collapsed quad.
    EXPECT_TRUE(pixelNear(render(root), 32, 32, kGreen));
}

TEST_F(KTSpriteBatchNodeTest, BlendingFollowsTheTexture)
{
    // The sheet is made from raw pixels and keeps straight alpha, hence the source alpha factor.
    KTSpriteBatchNode* straight = batch();
    EXPECT_EQ(straight->getBlendFunc().src, GLenum(GL_SRC_ALPHA));

    // Loaded through the texture cache from a PNG file, which gives a premultiplied texture, as
    // asserted below.
    KTTexture2D* premultiplied =
        KTTextureCache::sharedTextureCache()->addImage(writePngFile("p.png", makePixels(4, 4, quadrants)).c_str());
    ASSERT_TRUE(premultiplied->hasPremultipliedAlpha());
    KTSpriteBatchNode* pre = KTSpriteBatchNode::createWithTexture(premultiplied);
    EXPECT_EQ(pre->getBlendFunc().src, GLenum(GL_ONE));
    EXPECT_EQ(pre->getBlendFunc().dst, GLenum(GL_ONE_MINUS_SRC_ALPHA));

    // Not switched back for a premultiplied texture.
    straight->setTexture(premultiplied);
    EXPECT_EQ(straight->getTexture(), premultiplied);
    EXPECT_EQ(straight->getBlendFunc().src, GLenum(GL_SRC_ALPHA));

    // A sprite in a batch keeps the batch's texture.
    KTSprite* s = sprite(kRedRect);
    pre->addChild(s);
    s->setTexture(premultiplied);
    EXPECT_EQ(s->getTexture(), sheet);
}

TEST_F(KTSpriteBatchNodeTest, IndicesAndChildrenAreChecked)
{
    KTSpriteBatchNode* b = batch();
    KTSprite* inside = sprite(kRedRect);
    b->addChild(inside);

    KTSprite* outsider = sprite(kGreenRect);
    // The batch holds one sprite, so indices 5, 3 and 7 are out of range. These calls must leave
    // both the atlas and the outsider as they were.
    b->insertChild(outsider, 5);
    b->removeChildAtIndex(3, true);
    b->insertQuadFromSprite(outsider, 7);
    b->removeSpriteFromAtlas(outsider);
    // A sprite outside the batch has no place in it, and the answer is the index that marks a
    // sprite without one.
    EXPECT_EQ(b->atlasIndexForChild(outsider, 0), kKTSpriteIndexNotInitialized);
    // Nodes that are not sprites have no quad, so neither the batch nor a sprite inside it takes
    // them. A sprite that already has a parent and the removal of a stranger are turned down too.
    b->addChild(KTNode::create());
    inside->addChild(KTNode::create());
    b->addChild(inside, 3);
    b->removeChild(outsider, true);
    EXPECT_EQ(b->getChildrenCount(), 1u);
    EXPECT_EQ(inside->getChildrenCount(), 0u);
    EXPECT_EQ(outsider->getBatchNode(), nullptr);
    render(rootWith(b));
    expectConsistent(b);
    EXPECT_EQ(b->getTextureAtlas()->getTotalQuads(), 1u);

    EXPECT_EQ(KTSpriteBatchNode::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(KTSpriteBatchNode::create("no-such-image.png"), nullptr);
}

TEST_F(KTSpriteBatchNodeTest, QuadLevelOperationsForSubclasses)
{
    // Room for two quads, so that the third one further down forces the atlas to grow.
    KTSpriteBatchNode* b = batch(2);
    KTSprite* a = sprite(kRedRect, 8, 0);
    KTSprite* c = sprite(kGreenRect, 16, 0);
    // Puts a quad into the atlas and ties the sprite to the batch, but does not list it among the
    // descendants, whose count stays 0.
    b->insertQuadFromSprite(a, 0);
    b->insertQuadFromSprite(c, 1);
    EXPECT_EQ(b->getTextureAtlas()->getTotalQuads(), 2u);
    EXPECT_EQ(a->getBatchNode(), b);
    EXPECT_EQ(b->getDescendants()->count(), 0u);
    // The quad was written in batch space at once.
    EXPECT_FLOAT_EQ(b->getTextureAtlas()->getQuads()[1].bl.vertices.x, 16);

    KTSprite* grown = sprite(kBlueRect);
    // With two quads in a capacity of two, the atlas grows to (2 + 1) x 4 / 3 = 4.
    b->insertQuadFromSprite(grown, 2);
    EXPECT_EQ(b->getTextureAtlas()->getCapacity(), 4u);

    // Lists a sprite as a descendant without adding a quad. The second argument is its place in
    // drawing order, so a with 0 comes before c with 1 although it is added later. The quad count
    // stays at 3.
    EXPECT_EQ(b->addSpriteWithoutQuad(c, 1, 7), b);
    EXPECT_EQ(b->addSpriteWithoutQuad(a, 0, 8), b);
    EXPECT_EQ(order(b), (std::vector<KTSprite*>{a, c}));
    EXPECT_EQ(b->getChildByTag(7), c);
    EXPECT_EQ(b->getTextureAtlas()->getTotalQuads(), 3u);

    const GLImage frame = render(rootWith(b));
    // The sprites were placed at x = 8 and x = 16, so the two pixels lie one in from their
    // corners.
    EXPECT_TRUE(pixelNear(frame, 9, 1, kRed));
    EXPECT_TRUE(pixelNear(frame, 17, 1, kGreen));
}

} // namespace
} // namespace kite
