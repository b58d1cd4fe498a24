// Parallax: children placed by a ratio of the node's absolute position plus
// an offset, at each visit where that position changed.

#include "kite/core/nodes/KTParallaxNode.h"
#include "kite/core/nodes/KTPointObject.h"
#include "kite/core/objects/ktCArray.h"

#include "NodeTestSupport.h"

namespace kite {
namespace {

using namespace test;

class KTParallaxNodeTest : public NodeTest
{
};

TEST_F(KTParallaxNodeTest, ChildrenFollowARatioOfTheAbsolutePosition)
{
    KTNode* scene = node("S");
    KTParallaxNode* parallax = KTParallaxNode::create();
    scene->addChild(parallax);
    parallax->setPosition(KTPoint(100, 0));
    KTNode* child = node("C");
    parallax->addChild(child, 1u, KTPoint(0.5f, 1), KTPoint(0, 10));
    EXPECT_TRUE(child->getPosition().equals(KTPoint(50, 10))); // own position x ratio + offset
    EXPECT_EQ(child->getParent(), parallax);

    scene->visit();
    EXPECT_TRUE(child->getPosition().equals(KTPoint(-50, 10)));

    // Moving the scene by 10 moves the child by -5 relative to the parallax node.
    scene->setPosition(KTPoint(10, 0));
    scene->visit();
    EXPECT_TRUE(child->getPosition().equals(KTPoint(-55, 10)));
}

TEST_F(KTParallaxNodeTest, TheTagFormAddsNothingAndRemovalForgetsTheRecord)
{
    KTParallaxNode* parallax = KTParallaxNode::create();
    KTNode* ignored = node("I");
    parallax->addChild(ignored, 0u, 7);
    EXPECT_EQ(ignored->getParent(), nullptr);
    KTNode* plain = node("P");
    parallax->addChild(plain, 0, 7); // the node's own form still adds
    EXPECT_EQ(plain->getParent(), parallax);
    EXPECT_EQ(parallax->getPointObjects()->num, 0u);

    KTNode* a = node("A");
    KTNode* b = node("B");
    parallax->addChild(a, 0u, KTPoint(1, 1), KTPointZero);
    parallax->addChild(b, 0u, KTPoint(1, 1), KTPointZero);
    parallax->removeChild(a, true);
    ASSERT_EQ(parallax->getPointObjects()->num, 1u);
    EXPECT_EQ(static_cast<KTPointObject*>(parallax->getPointObjects()->arr[0])->getChild(), b);
    parallax->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(parallax->getPointObjects()->num, 0u);
    parallax->visit(); // no record left to place
}

TEST_F(KTParallaxNodeTest, ARefusedChildLeavesNoRecord)
{
    KTParallaxNode* parallax = KTParallaxNode::create();
    KTNode* other = node("O");
    KTNode* child = node("C");
    other->addChild(child);
    parallax->addChild(child, 0u, KTPoint(1, 1), KTPointZero); // has a parent: refused
    parallax->addChild(nullptr, 0u, KTPoint(1, 1), KTPointZero);
    EXPECT_EQ(parallax->getPointObjects()->num, 0u);
    other->removeAllChildrenWithCleanup(true);
}

} // namespace
} // namespace kite
