// The node helpers: a label's outline read back from its render texture,
// copies that keep properties but not texts or images, moves that keep a
// node's place on screen, label and particle fix-ups and the shader cache.

#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTImage.h"
#include "kite/core/gl/KTRenderTexture.h"
#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/particle_nodes/KTParticleSystemQuad.h"
#include "kite/gui/KTControlButton.h"
#include "kite/scripting/lua/UIUtil.h"

#include "core/gl/ViewGLTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace kite::test {
namespace {

const ktColor3B kRed = {255, 0, 0};

// Runs on the GL view fixture because labels, render textures and shaders need a working context.
// Its two helpers build labels whose size or position the tests know in advance.
class UIUtilTest : public ViewGLTest
{
protected:
    /// A label showing a white 100 x 30 texture in place of its text.
    KTLabelTTF* whiteLabel()
    {
        // The text is replaced by a plain texture so that the expected pixels do not depend on how
        // a font is drawn.
        KTLabelTTF* label = KTLabelTTF::create("x", "Helvetica", 12);
        label->setTexture(texture(makePixels(100, 30, [](int, int) { return RGBA{255, 255, 255, 255}; })));
        label->setTextureRect(KTRect(0, 0, 100, 30));
        return label;
    }

    static KTLabelTTF* childLabel(KTNode* parent, float x, float y)
    {
        KTLabelTTF* label = KTLabelTTF::create("text", "Helvetica", 14);
        label->setPosition(KTPoint(x, y));
        parent->addChild(label);
        return label;
    }
};

TEST_F(UIUtilTest, StrokeRingsTheLabelOneStrokeUpAndRightOfItsTexture)
{
    KTLabelTTF* label = whiteLabel();
    label->setPosition(KTPoint(7, 9));
    KTRenderTexture* stroke = UIUtil::createStroke(label, 2, kRed);
    ASSERT_NE(stroke, nullptr);
    // A stroke of 2 adds 2 on each side: 100 + 4 by 30 + 4.
    EXPECT_TRUE(stroke->getSprite()->getContentSize().equals(KTSize(104, 34)));
    EXPECT_TRUE(stroke->getPosition().equals(KTPoint(7, 9))) << "placed at the label";
    EXPECT_TRUE(label->getPosition().equals(KTPoint(7, 9)));
    // The green part is 255 in white and 0 in kRed, so it shows whether the label was left in the
    // stroke colour.
    EXPECT_EQ(255, label->getColor().g) << "the label's colour comes back";
    EXPECT_EQ(static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA), label->getBlendFunc().dst);

    // newKTImage hands over a reference, and the deleter gives it back with release, also when an
    // ASSERT ends the test early.
    std::unique_ptr<KTImage, void (*)(KTImage*)> image(stroke->newKTImage(false),
                                                       [](KTImage* i) { i->release(); });
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(104, image->getWidth());
    ASSERT_EQ(34, image->getHeight());
    const auto pixel = [&](int x, int y) {
        // Rows are 104 pixels wide with four bytes each, so pixel (54, 19) starts at byte (19 *
        // 104 + 54) * 4 = 8120.
        const unsigned char* p = image->getData() + (y * 104 + x) * 4;
        return RGBA{p[0], p[1], p[2], p[3]};
    };
    // Copies centred on (54 +- 2, 19 +- 2) cover x 2..106 and y 2..36 (clipped at 104 x 34).
    const struct {
        // The points lie on both sides of the left and lower edges: columns 0 and 1 and rows 0 and
        // 1 stay empty, while 3 and 33 are covered. Up to the right and upper borders there is no
        // empty margin.
        int x, y;
        bool covered;
    } cases[] = {{0, 17, false}, {1, 17, false}, {3, 17, true},  {54, 19, true},
                 {103, 17, true}, {54, 0, false}, {54, 1, false}, {54, 33, true}};
    for (const auto& c : cases) {
        const RGBA p = pixel(c.x, c.y);
        // Covered pixels are allowed some tolerance in colour, but an uncovered one has to be
        // fully transparent.
        if (c.covered)
            EXPECT_TRUE(p[0] > 200 && p[1] < 60 && p[3] > 200) << c.x << "," << c.y;
        else
            EXPECT_EQ(0, p[3]) << c.x << "," << c.y;
    }
}

TEST_F(UIUtilTest, NoStrokeWithoutALabelOrASize)
{
    KTLabelTTF* label = whiteLabel();
    EXPECT_EQ(nullptr, UIUtil::createStroke(label, 0, kRed));
    EXPECT_EQ(nullptr, UIUtil::createStroke(label, -1, kRed));
    EXPECT_EQ(nullptr, UIUtil::createStroke(nullptr, 2, kRed));
    // The refused calls must not leave the label in the stroke colour either.
    EXPECT_EQ(255, label->getColor().g);
}

TEST_F(UIUtilTest, CopiesKeepPropertiesButNoTexts)
{
    KTSprite* sprite = KTSprite::create();
    sprite->setPosition(KTPoint(3, 4));
    sprite->setRotation(30);
    sprite->setTag(9);
    childLabel(sprite, 10, 20);
    childLabel(sprite, 30, 40);

    auto* copy = dynamic_cast<KTSprite*>(UIUtil::copyNode(sprite, true));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->getPosition().equals(KTPoint(3, 4)));
    EXPECT_EQ(30, copy->getRotation());
    // The source has the tag 9, so -1 shows that a lookup by tag will not find the copy in its
    // place.
    EXPECT_EQ(-1, copy->getTag()) << "the tag is not copied";
    ASSERT_EQ(2u, copy->getChildrenCount());
    const KTPoint places[] = {KTPoint(10, 20), KTPoint(30, 40)};
    for (unsigned int i = 0; i < 2; ++i) {
        // The children keep their order, so index i belongs to places[i]. Font size and position
        // are copied, but the text is left empty.
        auto* label = dynamic_cast<KTLabelTTF*>(copy->getChildren()->objectAtIndex(i));
        ASSERT_NE(label, nullptr);
        EXPECT_STREQ("", label->getString());
        EXPECT_EQ(14, label->getFontSize());
        EXPECT_TRUE(label->getPosition().equals(places[i]));
    }
    EXPECT_EQ(0u, UIUtil::copyNode(sprite, false)->getChildrenCount());

    extension::KTControlButton* button = extension::KTControlButton::create();
    ASSERT_NE(button, nullptr);
    button->addChild(KTNode::create());
    KTNode* buttonCopy = UIUtil::copyNode(button, true);
    EXPECT_NE(nullptr, dynamic_cast<extension::KTControlButton*>(buttonCopy));
    // Compared with a new button instead of zero, so that children a button makes for itself do
    // not count as copied.
    EXPECT_EQ(extension::KTControlButton::create()->getChildrenCount(), buttonCopy->getChildrenCount())
        << "a button's children are never copied";
    EXPECT_EQ(nullptr, UIUtil::copyNode(nullptr, true));
}

TEST_F(UIUtilTest, ChangeParentKeepsThePlaceOnScreen)
{
    KTNode* oldParent = KTNode::create();
    oldParent->setPosition(KTPoint(100, 0));
    KTNode* newParent = KTNode::create();
    newParent->setPosition(KTPoint(50, 0));
    KTNode* node = KTNode::create();
    node->setPosition(KTPoint(10, 10));
    node->setTag(5);
    oldParent->addChild(node);

    // The node is at 100 + 10 = 110 on screen, and the new parent starts at 50, so its position
    // becomes 60. The old tag 5 is not kept: it reads -1 afterwards.
    EXPECT_EQ(node, UIUtil::changeParent(node, newParent, 3, 0));
    EXPECT_EQ(newParent, node->getParent());
    EXPECT_EQ(-1, node->getTag());
    EXPECT_EQ(3, node->getZOrder());
    EXPECT_TRUE(node->getPosition().equals(KTPoint(60, 10)));
    EXPECT_EQ(0u, oldParent->getChildrenCount());

    // Under itself or its own child: nothing moves.
    KTNode* child = KTNode::create();
    // Attaching a node below its own child would make the tree a loop, so such a move has to be
    // ignored.
    node->addChild(child);
    UIUtil::changeParent(node, child, 0, 1);
    UIUtil::changeParent(node, node, 0, 1);
    EXPECT_EQ(newParent, node->getParent());

    // Without a parent, the node's own position counts as its place on screen: 5 - 50 = -45. A
    // null node gives the origin.
    KTNode* loose = KTNode::create();
    loose->setPosition(KTPoint(5, 5));
    EXPECT_TRUE(UIUtil::positionRelative(loose, newParent).equals(KTPoint(-45, 5))) << "world coordinates";
    EXPECT_TRUE(UIUtil::positionRelative(nullptr, newParent).equals(KTPoint(0, 0)));
}

TEST_F(UIUtilTest, FixLabelScalesTheFontAndShowsItAtTheOldSize)
{
    KTNode* root = KTNode::create();
    KTLabelTTF* label = childLabel(root, 0, 0);
    label->setFontSize(20);
    // The label is a child of root, so without recursion the call only looks at root and changes
    // nothing.
    UIUtil::fixLabel(root, 2, false, nullptr);
    EXPECT_EQ(20, label->getFontSize()) << "not recursive";
    UIUtil::fixLabel(root, 2, true, "Courier");
    EXPECT_EQ(40, label->getFontSize());
    // The font doubles from 20 to 40 and the scale is 1 / 2, so the label looks as large as before
    // but is drawn from a bigger font.
    EXPECT_EQ(0.5f, label->getScale());
    EXPECT_TRUE(label->getDimensions().equals(KTSize(0, 0)));
    EXPECT_STREQ("Courier", label->getFontName());
    UIUtil::fixLabel(root, 0, true, nullptr);
    EXPECT_EQ(40, label->getFontSize()) << "a scale of 0 has no inverse";
}

TEST_F(UIUtilTest, FixParticleSetsTimesAndRemoval)
{
    KTNode* root = KTNode::create();
    KTParticleSystemQuad* particles = KTParticleSystemQuad::create();
    ASSERT_NE(particles, nullptr);
    root->addChild(particles);
    // The call is given the root and has to find the particle system below it. The first time sets
    // the duration and the second the life.
    UIUtil::fixParticle(root, 1.5f, 0.25f, true);
    EXPECT_EQ(1.5f, particles->getDuration());
    EXPECT_EQ(0.25f, particles->getLife());
    EXPECT_TRUE(particles->isAutoRemoveOnFinish());
}

TEST_F(UIUtilTest, ShaderForKeyCachesTheFirstProgram)
{
    // KT_MVPMatrix is used without being declared here; the program has to supply the declaration,
    // or the first compile would fail.
    const char* vertex = "attribute vec4 a_position;\n"
                         "void main() { gl_Position = KT_MVPMatrix * a_position; }";
    const char* red = "precision mediump float; void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }";
    const char* green = "precision mediump float; void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }";
    KTGLProgram* first = UIUtil::shaderForKey("ui_util_test", vertex, red);
    ASSERT_NE(first, nullptr);
    // The key alone decides: the green source is ignored and the red program comes back. To change
    // a shader, a caller needs a new key.
    EXPECT_EQ(first, UIUtil::shaderForKey("ui_util_test", vertex, green));
    EXPECT_EQ(nullptr, UIUtil::shaderForKey("ui_util_broken", vertex, "not a shader"));
    // Both sources are valid here, so the empty key is the only reason for the null result.
    EXPECT_EQ(nullptr, UIUtil::shaderForKey("", vertex, red));

    KTNode* root = KTNode::create();
    KTNode* child = KTNode::create();
    root->addChild(child);
    UIUtil::setShaderWithChildren(root, first);
    // The shader was set on the root, so finding it on the child shows that the call goes down the
    // tree.
    EXPECT_EQ(first, child->getShaderProgram());
}

} // namespace
} // namespace kite::test
