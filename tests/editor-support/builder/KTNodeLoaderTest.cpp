// The node loaders: placement against the parent, the properties each
// class takes, custom properties, and every property type read in place.

#include "editor-support/builder/BuilderFixtures.h"
#include "editor-support/builder/BuilderTestSupport.h"

#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/core/menu_nodes/KTMenuItemImage.h"
#include "kite/core/nodes/KTLayerColor.h"
#include "kite/core/nodes/KTLayerGradient.h"
#include "kite/core/particle_nodes/KTParticleSystemQuad.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/editor-support/builder/KTNodeLoader.h"
#include "kite/gui/KTControlButton.h"
#include "kite/gui/KTScale9Sprite.h"
#include "kite/gui/KTScrollView.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kite {
namespace {

using test::KtbiNode;
using test::KtbiProperty;
using test::node;

using KTNodeLoaderTest = test::BuilderTest;

// Writes small documents with the node and property helpers, reads them through the fixture and
// checks the node tree that comes back. What a loader applied is seen in the getters of the root
// or of a child taken by index, and what it refused is seen in the text gathered in logged, since
// a refused property does not stop the document. Two tests step outside this path: one also looks
// at the calls recorded by an owner, another works on the loader library directly. childAt casts
// without a check and expects the index to exist, so tests count the children or know the
// document's order.
KTNode* childAt(KTNode* parent, unsigned int i)
{
    return static_cast<KTNode*>(parent->getChildren()->objectAtIndex(i));
}

// One property is read per row, so a position row leaves the size at zero and a size row leaves
// the position at zero. The four getters are still compared in each row, which shows that one
// property does not spill into the other.
TEST_F(KTNodeLoaderTest, PositionsAndSizesArePlacedInTheParent)
{
    struct Row {
        const char* what;
        KtbiProperty property;
        KTSize parent;
        KTPoint position;
        KTSize size;
    };
    const KTSize parent(100, 200);
    // The last argument of the helpers picks the placement rule. With a 100 x 200 parent, type 1
    // turns (10, 20) into y 200 - 20 = 180, type 2 also turns x into 100 - 10 = 90, and type 4
    // takes 50% of 100 and 25% of 200. Percentages are cut, not rounded: 33.3% of 10 gives 3, and
    // 50% of 101 x 99 gives 50 x 49. An unknown position type gives (0, 0), while an unknown size
    // type keeps the numbers as written.
    const Row rows[] = {
        {"top left", test::position("position", 10, 20, 1), parent, KTPoint(10, 180), KTSize()},
        {"top right", test::position("position", 10, 20, 2), parent, KTPoint(90, 180), KTSize()},
        {"bottom right", test::position("position", 10, 20, 3), parent, KTPoint(90, 20), KTSize()},
        {"percent", test::position("position", 50, 25, 4), parent, KTPoint(50, 50), KTSize()},
        {"percent cut to whole points", test::position("position", 33.3f, 0, 4), KTSize(10, 10), KTPoint(3, 0),
         KTSize()},
        {"unknown position type", test::position("position", 10, 20, 9), parent, KTPoint(0, 0), KTSize()},
        {"size percent", test::size("contentSize", 50, 50, 1), KTSize(101, 99), KTPoint(), KTSize(50, 49)},
        {"size relative", test::size("contentSize", 10, 20, 2), parent, KTPoint(), KTSize(90, 180)},
        {"width percent", test::size("contentSize", 50, 7, 3), parent, KTPoint(), KTSize(50, 7)},
        {"height percent", test::size("contentSize", 7, 50, 4), parent, KTPoint(), KTSize(7, 100)},
        {"unknown size type", test::size("contentSize", 7, 8, 9), parent, KTPoint(), KTSize(7, 8)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The third argument is the size the root is placed in, standing in for a parent node. It
        // changes from row to row because the cutting cases need sizes that do not divide evenly.
        KTNode* root = read(test::document(node("KTNode", {row.property})), nullptr, row.parent);
        ASSERT_NE(root, nullptr) << logged;
        EXPECT_EQ(root->getPosition().x, row.position.x);
        EXPECT_EQ(root->getPosition().y, row.position.y);
        EXPECT_EQ(root->getContentSize().width, row.size.width);
        EXPECT_EQ(root->getContentSize().height, row.size.height);
    }
    // An unknown type is logged but is no reason to fail the read: the rows that hold one have
    // passed the null check above.
    EXPECT_TRUE(loggedLine("Unknown KTB type.")) << logged;
}

// Scaling happens while values are read and is chosen by the type of the property, so the scale
// has to be set before read is called.
TEST_F(KTNodeLoaderTest, ResolutionScaleAndPlatformOnlyProperties)
{
    // The scale is static state of the reader, not of one document. It therefore still applies to
    // the label read at the end of this test.
    extension::KTBReader::setResolutionScale(2);
    KtbiProperty movedElsewhere = test::position("position", 4, 6, 5);
    // Marks the property as meant for another platform than the one the test reads for. The same
    // mark on three kinds of property shows which of them are skipped.
    movedElsewhere.platform = 2;
    KtbiProperty scaledElsewhere = test::scaleLock("scale", 1.5f, 3, 1);
    scaledElsewhere.platform = 2;
    KtbiProperty hiddenElsewhere = test::check("visible", false);
    hiddenElsewhere.platform = 2;
    // Type 5 multiplies a size by the resolution scale, so 3 x 4 becomes 6 x 8. This property
    // carries no platform mark and serves as the plain case beside the three that do.
    KTNode* root = read(test::document(node("KTNode", {movedElsewhere, scaledElsewhere, hiddenElsewhere,
                                                       test::size("contentSize", 3, 4, 5)})));
    ASSERT_NE(root, nullptr) << logged;
    // Position and scale are set while they are read, whatever the platform.
    EXPECT_EQ(root->getPosition().x, 8);
    EXPECT_EQ(root->getPosition().y, 12);
    // Scale type 1 multiplies as well: 1.5 becomes 3 and 3 becomes 6.
    EXPECT_EQ(root->getScaleX(), 3);
    EXPECT_EQ(root->getScaleY(), 6);
    EXPECT_TRUE(root->isVisible()) << "other properties of another platform are skipped";
    EXPECT_EQ(root->getContentSize().width, 6);
    EXPECT_EQ(root->getContentSize().height, 8);

    // A font size of type 1 follows the same scale: 7 * 2 = 14.
    auto* label = dynamic_cast<KTLabelTTF*>(read(test::document(node("KTLabelTTF", {test::floatScale("fontSize", 7, 1)}))));
    ASSERT_NE(label, nullptr) << logged;
    EXPECT_EQ(label->getFontSize(), 14);
}

// One shared document holds a child for each class under test, and the indexes below are positions
// in that document. Adding a child to the fixture anywhere but at the end shifts them.
TEST_F(KTNodeLoaderTest, EveryClassTakesItsOwnProperties)
{
    // The image must be on disk before the read, because the sprite takes its 4 point width from
    // it.
    plainFile("green.png", 4, 4, {0, 255, 0, 255});
    KTNode* root = read(test::layoutFixture(), nullptr, KTSize(100, 100));
    ASSERT_NE(root, nullptr) << logged;
    // Stops the test here if a child is missing, since childAt does not check its index.
    ASSERT_EQ(root->getChildrenCount(), 11u);
    EXPECT_TRUE(root->isTouchEnabled());

    auto* color = dynamic_cast<KTLayerColor*>(childAt(root, 0));
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->getColor().r, 255);
    EXPECT_EQ(color->getOpacity(), 200);
    EXPECT_EQ(color->getBlendFunc().dst, 771u);

    auto* gradient = dynamic_cast<KTLayerGradient*>(childAt(root, 1));
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->getStartColor().b, 255);
    EXPECT_EQ(gradient->getEndOpacity(), 128);
    EXPECT_EQ(gradient->getVector().y, -1);

    auto* sprite = dynamic_cast<KTSprite*>(childAt(root, 2));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize().width, 4) << "the whole image as the frame";
    EXPECT_TRUE(sprite->isFlipX());
    EXPECT_EQ(sprite->getPosition().y, 80);
    EXPECT_EQ(sprite->getRotation(), 45);
    EXPECT_EQ(sprite->getSkewX(), 5);

    auto* label = dynamic_cast<KTLabelTTF*>(childAt(root, 3));
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getString(), "Hi");
    EXPECT_STREQ(label->getFontName(), "Arial");
    EXPECT_EQ(label->getHorizontalAlignment(), kKTTextAlignmentCenter);
    EXPECT_EQ(label->getDimensions().width, 40);

    auto* button = dynamic_cast<extension::KTControlButton*>(childAt(root, 6));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->getTitleForState(extension::KTControlStateDisabled), nullptr);
    EXPECT_STREQ(button->getTitleForState(extension::KTControlStateDisabled)->getCString(), "No")
        << "title|3 is the disabled state (4)";
    EXPECT_EQ(button->getTitleColorForState(extension::KTControlStateHighlighted).r, 9);
    EXPECT_EQ(button->getPreferredSize().width, 30);
    EXPECT_FALSE(button->getZoomOnTouchDown());

    auto* slices = dynamic_cast<extension::KTScale9Sprite*>(childAt(root, 7));
    ASSERT_NE(slices, nullptr);
    EXPECT_EQ(slices->getContentSize().width, 30) << "from preferedSize, not contentSize";

    auto* particles = dynamic_cast<KTParticleSystemQuad*>(childAt(root, 8));
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getLifeVar(), 0.5f);
    EXPECT_EQ(particles->getTotalParticles(), 50u);
    EXPECT_EQ(particles->getGravity().y, -10);
    EXPECT_EQ(particles->getTag(), 9) << "the base handler";

    auto* scroll = dynamic_cast<extension::KTScrollView*>(childAt(root, 9));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getViewSize().width, 50);
    EXPECT_FALSE(scroll->isBounceable());
    EXPECT_EQ(scroll->getDirection(), extension::kKTScrollViewDirectionVertical);

    EXPECT_FALSE(loggedLine("Unexpected property: 'isKeyboardEnabled'")) << "accepted silently";
    // These properties are known to the fixture but not taken by the loader that meets them. Each
    // leaves a line in the log and the remaining children are still read.
    EXPECT_TRUE(loggedLine("Unexpected property: 'lock'!")) << logged;
    EXPECT_TRUE(loggedLine("Unexpected property: 'anim'!")) << logged;
}

// The same kind of mismatch ends in two ways: a property the label loader does not take is logged,
// while unknown names on a plain KTNode are kept as custom properties and handed to the owner.
TEST_F(KTNodeLoaderTest, UnknownNamesAreLoggedOrKeptAsCustomProperties)
{
    auto* owner = test::RecordingOwner::create();
    // color is taken and fontColor is refused. Their red values differ, 4 against 1, so the getter
    // tells which one was applied.
    KtbiNode label = node("KTLabelTTF", {test::color3("fontColor", 1, 2, 3), test::color3("color", 4, 5, 6)});
    KtbiNode custom = node("KTNode", {test::integer("hp", 3), test::floatValue("speed", 2), test::check("boss", true),
                                      test::string("label", "door"), test::string("kind", "exit"),
                                      test::integer("tag", 4)});
    // Gives the record a member name, from which the owner's key \"door_props\" is built.
    custom.memberType = 2;
    custom.memberName = "door";
    KTNode* root = read(test::document(node("KTNode", {}, {label, custom, node("KTNode", {test::integer("level", 2)})})),
                        owner);
    ASSERT_NE(root, nullptr) << logged;
    EXPECT_TRUE(loggedLine("Unexpected property: 'fontColor'!")) << logged;
    EXPECT_EQ(static_cast<KTLabelTTF*>(childAt(root, 0))->getColor().r, 4);
    EXPECT_EQ(childAt(root, 1)->getTag(), 4) << "tag is no custom property";
    // Only the string custom properties reach the owner, under "<member>_props".
    EXPECT_NE(std::find(owner->calls.begin(), owner->calls.end(), "props door_props label=door kind=exit"),
              owner->calls.end());
    // The third child has just the integer level, so the owner is still called, with an empty
    // member name in the key and no pairs after it.
    EXPECT_NE(std::find(owner->calls.begin(), owner->calls.end(), "props _props"), owner->calls.end())
        << "a record without member name and without string custom properties";
}

TEST_F(KTNodeLoaderTest, AlignmentsOutsideTheirValuesAreRefused)
{
    // The accepted range is 0 to 2 at both ends. The first row sits on the upper edge; the others
    // lie below it and beyond it, where the label must show left and top instead of a cast of the
    // raw number.
    const struct {
        const char* what;
        int horizontal;
        int vertical;
        KTTextAlignment expectedHorizontal;
        KTVerticalTextAlignment expectedVertical;
        bool refused;
    } rows[] = {
        {"the last values", 2, 2, kKTTextAlignmentRight, kKTVerticalTextAlignmentBottom, false},
        {"negative", -8, -1, kKTTextAlignmentLeft, kKTVerticalTextAlignmentTop, true},
        {"past the last", 3, 1 << 20, kKTTextAlignmentLeft, kKTVerticalTextAlignmentTop, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Without this, a refusal logged by an earlier row could still be found when a later row
        // is checked.
        logged.clear();
        KTNode* root = read(test::document(node("KTNode", {}, {node("KTLabelTTF", {
            test::integerLabeled("horizontalAlignment", row.horizontal),
            test::integerLabeled("verticalAlignment", row.vertical)})})));
        ASSERT_NE(root, nullptr) << "the document is read: only the property is refused. " << logged;
        auto* label = static_cast<KTLabelTTF*>(childAt(root, 0));
        EXPECT_EQ(label->getHorizontalAlignment(), row.expectedHorizontal);
        EXPECT_EQ(label->getVerticalAlignment(), row.expectedVertical);
        // Compares the search result with the row's flag, so the accepted row also proves that
        // nothing was logged for it.
        EXPECT_EQ(loggedLine("horizontalAlignment " + std::to_string(row.horizontal) + " is not one of 0..2"),
                  row.refused)
            << logged;
        EXPECT_EQ(loggedLine("verticalAlignment " + std::to_string(row.vertical) + " is not one of 0..2"), row.refused)
            << logged;
    }
}

// Registering a second loader under a taken name changes nothing, so a custom loader for a default
// name has to be registered before the defaults.
TEST_F(KTNodeLoaderTest, TheFirstLoaderOfANameStays)
{
    auto* library = new extension::KTNodeLoaderLibrary();
    library->registerDefaultNodeLoaders();
    extension::KTNodeLoader* first = library->getNodeLoader("KTNode");
    // new leaves the reference with this test. The library does not retain a loader it turns down,
    // so the count stays at 1 and the release below is the test's own.
    auto* second = new extension::KTNodeLoader();
    library->registerNodeLoader("KTNode", second);
    EXPECT_EQ(library->getNodeLoader("KTNode"), first);
    EXPECT_EQ(second->retainCount(), 1u) << "not kept";
    EXPECT_EQ(library->getNodeLoader("Foo"), nullptr);
    second->release();
    library->release();
}

// The container property names another document, which is read while the scroll view is being
// read.
TEST_F(KTNodeLoaderTest, AScrollViewContainerIsAnEmbeddedDocument)
{
    // Has to be written before the outer read. The property names it as \"cells\", without the
    // extension.
    writeDocument("cells.ktbi", test::document(node("KTLayer", {test::size("contentSize", 300, 40)})));
    auto* scroll = dynamic_cast<extension::KTScrollView*>(
        read(test::document(node("KTScrollView", {test::size("contentSize", 50, 40), test::ktbFile("container", "cells")}))));
    ASSERT_NE(scroll, nullptr) << logged;
    ASSERT_NE(scroll->getContainer(), nullptr);
    // 300 is wider than the 50 point view, so the value can come from the embedded layer and not
    // from the scroll view's own size.
    EXPECT_EQ(scroll->getContainer()->getContentSize().width, 300);
}

} // namespace
} // namespace kite
