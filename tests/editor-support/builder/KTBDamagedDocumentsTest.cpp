// Truncated and bit-flipped copies of every fixture are refused or read,
// and whatever is read plays, without a crash or a leak under the
// sanitizers; hostile shapes of documents (a root that is its own outlet or
// callback target, a root that replaces its wrapper) die with their scene.

#include "editor-support/builder/BuilderFixtures.h"
#include "editor-support/builder/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace kite {
namespace {

std::string readBytes(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using KTBDamagedDocumentsTest = test::BuilderTest;
using test::node;

TEST_F(KTBDamagedDocumentsTest, TruncatedAndFlippedCopiesNeverCrash)
{
    plainFile("green.png", 4, 4, {0, 255, 0, 255});
    const auto fixtures = test::builderFixtures();
    for (const auto& [name, doc] : fixtures)
        writeDocument(name, doc);
    int read = 0;
    auto readCopy = [&](const std::string& bytes) {
        // The damaged copy stands in for "sub.ktbi" too, so embedding
        // documents read it as well.
        writeTextFile("copy.ktbi", bytes);
        KTNode* root = readFile("copy");
        if (root == nullptr)
            return;
        ++read;
        scene->addChild(root);
        step(0.4f, 3);
        scene->removeAllChildren();
        KTPoolManager::sharedPoolManager()->pop();
    };
    for (const auto& [name, doc] : fixtures) {
        SCOPED_TRACE(name);
        const std::string bytes = test::ktbiBytes(doc);
        // Strides keep the run short; every part of each file still sees
        // cuts and flips (of each bit in turn).
        for (size_t length = 0; length < bytes.size(); length += 5)
            readCopy(bytes.substr(0, length));
        for (size_t at = 0; at < bytes.size(); at += 3) {
            std::string flipped = bytes;
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 8)));
            readCopy(flipped);
        }
    }
    EXPECT_GT(read, 0) << "some flips leave a readable document";
}

// The root holds its manager (as its user object): a manager that held its
// root back would keep both alive after the scene let go of them.
TEST_F(KTBDamagedDocumentsTest, NoDocumentRootIsKeptAliveByItsOwnManager)
{
    test::KtbiNode item = node("KTMenuItemImage", {test::block("block", "onItem", 1)});
    item.memberType = 1;
    item.memberName = "item";
    test::KtbiDocument selfCalling = test::document(item);
    selfCalling.scriptControlled = true;

    test::KtbiDocument buttonCalling =
        test::document(node("KTControlButton", {test::blockControl("ktControl", "onPress", 1, 1)}));
    buttonCalling.scriptControlled = true;

    // A timeline on the wrapper moves to the embedded root, which then
    // replaces the wrapper as the document's root.
    test::KtbiNode file = node("KTBFile", {test::ktbFile("ktbFile", "sub.ktb")});
    file.animations = {{0, {{"rotation", 5, {{0, 1, 0, test::floatKey(0)}, {1, 1, 0, test::floatKey(90)}}}}}};
    test::KtbiDocument embeddingRoot = test::document(file);
    embeddingRoot.sequences = {{1, "spin", 0, -1, {}, {}}};
    embeddingRoot.autoPlay = 0;

    writeDocument("sub.ktbi", test::document(node("KTNode")));
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a root that is its own outlet and calls the document", test::ktbiBytes(selfCalling)},
        {"a root button calling the document", test::ktbiBytes(buttonCalling)},
        {"an embedded root with the wrapper's timeline", test::ktbiBytes(embeddingRoot)},
        {"the fuzzer's input", readBytes(KITE_KTBI_REGRESSIONS "/root-is-its-own-outlet-and-callback.ktbi")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.empty());
        writeTextFile("doc.ktbi", c.bytes);
        KTNode* root = readFile("doc");
        ASSERT_NE(root, nullptr) << logged;
        extension::KTBAnimationManager* manager = lastReader->getAnimationManager();
        manager->retain();
        scene->addChild(root);
        step(0.4f, 3);
        scene->removeAllChildren();
        // The reader and the root die with the pool.
        KTPoolManager::sharedPoolManager()->pop();
        EXPECT_EQ(manager->retainCount(), 1u) << "only this test holds the manager";
        manager->release();
    }
}

TEST_F(KTBDamagedDocumentsTest, ANodeThatBecomesTheRootIsNoLongerHeld)
{
    KTNode* node = KTNode::create();
    auto* manager = new extension::KTBAnimationManager();
    manager->addNode(node, KTDictionary::create());
    manager->addDocumentOutletNode(node);
    manager->addDocumentCallbackNode(node);
    EXPECT_EQ(node->retainCount(), 4u) << "the pool's and the manager's three";
    manager->setRootNode(node);
    EXPECT_EQ(node->retainCount(), 1u) << "the root is not held";
    manager->setRootNode(nullptr);
    EXPECT_EQ(node->retainCount(), 4u) << "a former root is held again";
    EXPECT_EQ(manager->getDocumentOutletNodes()->objectAtIndex(0), node);
    EXPECT_EQ(manager->getDocumentCallbackNodes()->objectAtIndex(0), node);
    manager->release();
}

} // namespace
} // namespace kite
