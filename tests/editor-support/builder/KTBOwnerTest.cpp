// Outlets, callbacks and custom values reach the owner, or are listed for
// scripts in script-controlled documents; embedded documents take the
// embedding's placement and the overrides their root allows.

#include "editor-support/builder/BuilderFixtures.h"
#include "editor-support/builder/BuilderTestSupport.h"

#include "kite/core/menu_nodes/KTMenuItemImage.h"
#include "kite/core/nodes/KTLayerColor.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/gui/KTControlButton.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kite {
namespace {

using test::KtbiNode;
using test::node;

using KTBOwnerTest = test::BuilderTest;

// Expects an array of KTString, as the cast is unchecked. A null array gives an empty list, so a
// missing list fails a comparison instead of crashing.
std::vector<std::string> stringsOf(KTArray* array)
{
    std::vector<std::string> strings;
    // The null test stands first so that count() is never called on a null array.
    for (unsigned int i = 0; array != nullptr && i < array->count(); ++i)
        strings.push_back(static_cast<KTString*>(array->objectAtIndex(i))->getCString());
    return strings;
}

// Looks for the whole line at any position; it says nothing about order or repetition.
bool called(const test::RecordingOwner* owner, const std::string& line)
{
    return std::find(owner->calls.begin(), owner->calls.end(), line) != owner->calls.end();
}

TEST_F(KTBOwnerTest, AScriptControlledDocumentListsWhatAnOwnedOneAssigns)
{
    using Strings = std::vector<std::string>;
    // Not const: the second half reads the same document again with only the flag changed, so
    // every difference between the halves comes from that flag.
    test::KtbiDocument scripted = test::scriptedFixture();
    {
        SCOPED_TRACE("flag 1");
        auto* owner = test::RecordingOwner::create();
        KTNode* root = read(scripted, owner);
        ASSERT_NE(root, nullptr) << logged;
        extension::KTBAnimationManager* manager = lastReader->getAnimationManager();
        // Names aimed at the owner are listed on the reader, those aimed at the document root on
        // its animation manager.
        EXPECT_EQ(stringsOf(lastReader->getOwnerOutletNames()), Strings{"button"});
        EXPECT_EQ(lastReader->getOwnerOutletNodes()->count(), 1u);
        EXPECT_EQ(stringsOf(lastReader->getOwnerCallbackNames()), Strings{"onPress"});
        EXPECT_EQ(static_cast<KTInteger*>(lastReader->getOwnerCallbackControlEvents()->objectAtIndex(0))->getValue(), 3);
        EXPECT_EQ(stringsOf(manager->getDocumentOutletNames()), Strings{"item"});
        EXPECT_EQ(stringsOf(manager->getDocumentCallbackNames()), Strings{"onItem"});
        EXPECT_EQ(static_cast<KTInteger*>(manager->getDocumentCallbackControlEvents()->objectAtIndex(0))->getValue(), 1)
            << "a menu block records control events 1";
        EXPECT_EQ(manager->getDocumentControllerName(), "MainScene");
        EXPECT_EQ(stringsOf(manager->getKeyframeCallbacks()), Strings{"1:onHit"});
        EXPECT_EQ(manager->getRunningSequenceName(), nullptr) << "no auto-play";
        // The two lists run in parallel: the manager at an index belongs to the node at the same
        // index.
        ASSERT_NE(lastReader->getNodesWithAnimationManagers(), nullptr);
        EXPECT_EQ(lastReader->getNodesWithAnimationManagers()->objectAtIndex(0), root);
        EXPECT_EQ(lastReader->getAnimationManagersForNodes()->objectAtIndex(0), manager);
        // An owner was passed in, so it is the flag and not a missing owner that kept it from
        // being called.
        EXPECT_TRUE(owner->calls.empty());
    }
    {
        SCOPED_TRACE("flag 0");
        scripted.scriptControlled = false;
        // A fresh owner, so that nothing recorded in the first half can satisfy the checks below.
        auto* owner = test::RecordingOwner::create();
        KTNode* root = read(scripted, owner);
        ASSERT_NE(root, nullptr) << logged;
        extension::KTBAnimationManager* manager = lastReader->getAnimationManager();
        EXPECT_EQ(lastReader->getOwnerOutletNames()->count(), 0u);
        EXPECT_EQ(manager->getDocumentOutletNames()->count(), 0u);
        // Checked before the lookup, because operator[] on a map would insert a null entry for a
        // missing name.
        ASSERT_EQ(owner->members.count("button"), 1u);
        EXPECT_NE(dynamic_cast<extension::KTControlButton*>(owner->members["button"]), nullptr);
        EXPECT_EQ(owner->members.count("item"), 0u) << "the document root takes no members";
        EXPECT_TRUE(called(owner, "resolve control onPress"));
        // Clearing the flag also lets the auto-play sequence start during the read, which the
        // first half showed to be held back.
        ASSERT_NE(manager->getRunningSequenceName(), nullptr) << "auto-played";
        EXPECT_STREQ(manager->getRunningSequenceName(), "intro");
    }
}

TEST_F(KTBOwnerTest, ResolvedBlocksCallTheOwner)
{
    auto* owner = test::RecordingOwner::create();
    // The number after the name is the target: 2 is the owner, 1 the document root and 0 nothing.
    KtbiNode item = node("KTMenuItemImage", {test::block("block", "onPlay", 2)});
    // The last argument is a mask of control events; 1 | 2 lets events 1 and 2 through and leaves
    // out 4.
    KtbiNode button = node("KTControlButton", {test::blockControl("ktControl", "onPress", 2, 1 | 2)});
    // One block has a target but no name, the other a name but no target. Neither may ask the
    // owner for a callback.
    KtbiNode unresolved = node("KTMenuItemImage", {test::block("block", "", 2), test::block("block", "x", 0)});
    KTNode* root = read(test::document(node("KTMenu", {}, {item, button, unresolved})), owner);
    ASSERT_NE(root, nullptr) << logged;
    static_cast<KTMenuItem*>(root->getChildren()->objectAtIndex(0))->activate();
    auto* control = static_cast<extension::KTControlButton*>(root->getChildren()->objectAtIndex(1));
    control->sendActionsForControlEvents(1);
    control->sendActionsForControlEvents(2);
    // Outside the button's mask, so no "control 4" may appear in the list.
    control->sendActionsForControlEvents(4);
    // The item has no callback, so activating it must do nothing.
    static_cast<KTMenuItem*>(root->getChildren()->objectAtIndex(2))->activate();
    // Comparing the whole list also proves what is absent. The resolve lines come first because
    // callbacks are looked up while the document is read, before anything is activated.
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"resolve menu onPlay", "resolve control onPress", "menu activated",
                                                      "control 1", "control 2"}));
}

TEST_F(KTBOwnerTest, AnEmbeddedRootTakesThePlacementAndTheOverridesItAllows)
{
    auto* owner = test::RecordingOwner::create();
    // Has to exist before the next line, since the embedded file is opened while the outer
    // document is being read.
    writeDocument("sub.ktbi", test::subDocumentFixture());
    KTNode* root = read(test::embeddingFixture(), owner);
    ASSERT_NE(root, nullptr) << logged;
    // A single child means that the embedded root took the wrapper's place and was not added
    // beside it.
    ASSERT_EQ(root->getChildrenCount(), 1u);
    auto* embedded = dynamic_cast<KTLayerColor*>(root->getChildren()->objectAtIndex(0));
    ASSERT_NE(embedded, nullptr) << "the sub-document's root stands for the wrapper";
    EXPECT_EQ(embedded->getPosition().x, 30);
    EXPECT_EQ(embedded->getPosition().y, 40);
    EXPECT_EQ(embedded->getTag(), 5);
    EXPECT_TRUE(embedded->isVisible()) << "even though the wrapper was hidden";
    // The sub-document's root decides which properties an embedding may override. Opacity is on
    // its list and takes the embedding's 100; the colour is not and stays green.
    EXPECT_EQ(embedded->getOpacity(), 100) << "listed by the sub-document's root";
    EXPECT_EQ(embedded->getColor().g, 255) << "not listed: the embedding's blue is ignored";
    EXPECT_EQ(embedded->getColor().b, 0);
    // The outlet was declared on the wrapper but must lead to the node that replaced it, or the
    // owner would keep a node outside the tree.
    EXPECT_EQ(owner->members["embedded"], embedded);
    EXPECT_NE(dynamic_cast<extension::KTBAnimationManager*>(embedded->getUserObject()), nullptr)
        << "the override list is gone, the sub-document's manager in its place";
}

} // namespace
} // namespace kite
