// Reading .ktbi documents: the primitives, the header, file names, and the
// refusal of documents that a bounded cursor cannot decode.

#include "editor-support/builder/BuilderFixtures.h"
#include "editor-support/builder/BuilderTestSupport.h"

#include "kite/core/menu_nodes/KTMenu.h"
#include "kite/core/nodes/KTLayer.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/editor-support/builder/KTBFile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kite {
namespace {

using test::KtbiDocument;
using test::KtbiWriter;
using test::node;

using KTBReaderTest = test::BuilderTest;

/// The bytes of typed floats written by the tests' writer.
std::string floats(std::initializer_list<float> values)
{
    // The writer picks the typed form of each value, so callers can join the result with raw bytes
    // to build a property by hand.
    KtbiWriter w;
    for (float value : values)
        w.typedFloat(value);
    return w.bytes();
}

TEST_F(KTBReaderTest, CodedIntegersReadUnsignedAndSignedFromTheLowBitsUp)
{
    // Signed: the integer property "tag"; unsigned: the position type after
    // (10, 20) under a parent of 100 x 200.
    struct Row {
        char byte;
        int asSigned;
        KTPoint position;
    };
    // Bits are taken from the lowest up: a run of zeros, a one, then as many bits as there were
    // zeros. 0x02 gives 0, 1, 0, which is binary 10 or 2; unsigned this is 2 - 1 = 1, signed it is
    // -1. 0x06 gives binary 11 or 3, which is 2 unsigned and +1 signed. Position type 1 measures y
    // from the top (200 - 20 = 180), type 2 also x from the right (100 - 10 = 90).
    const Row rows[] = {{0x01, 0, KTPoint(10, 20)}, {0x02, -1, KTPoint(10, 180)}, {0x06, 1, KTPoint(90, 180)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.byte));
        // The same byte is placed in both properties, so a row checks the two readings of one
        // code. Raw properties are needed because the usual helpers would encode the numbers
        // themselves.
        KTNode* root = read(test::document(node("KTNode", {
            test::rawProperty(6, "tag", std::string(1, row.byte)),
            test::rawProperty(0, "position", floats({10, 20}) + std::string(1, row.byte)),
        })));
        ASSERT_NE(root, nullptr) << logged;
        EXPECT_EQ(root->getTag(), row.asSigned);
        EXPECT_EQ(root->getPosition().x, row.position.x);
        EXPECT_EQ(root->getPosition().y, row.position.y);
    }
    const std::string bytes = test::ktbiBytes(test::document(node("KTNode")));
    EXPECT_EQ(bytes.substr(0, 4), "ibkt");
    // The same code by hand: two zeros, a one, then 1 and 0 make binary 110 or 6, and 6 - 1 = 5.
    EXPECT_EQ(bytes[4], 0x0C) << "version 5";
}

TEST_F(KTBReaderTest, TypedFloatsReadOnlyTheirOwnPayload)
{
    // Type 5 is followed by the four bytes of the float itself, for values that no shorter form
    // covers.
    std::string full = "\x05";
    const float value = 2.5f;
    unsigned char le[4];
    std::memcpy(le, &value, 4);
    full.append(reinterpret_cast<const char*>(le), 4);
    struct Row {
        std::string bytes;
        float expected;
    };
    // Types 0 to 3 are complete values without a payload. Type 4 is followed by a signed coded
    // integer, here 0x06 for 1. The zero byte needs the counting constructor, because a string
    // built from a literal would end at it and be empty.
    const Row rows[] = {{std::string(1, '\0'), 0.0f}, {"\x01", 1.0f},   {"\x02", -1.0f},
                        {"\x03", 0.5f},                {"\x04\x06", 1.0f}, {full, 2.5f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        // The tag after the rotation reads right only when the rotation
        // took exactly its own bytes.
        KTNode* root = read(test::document(node("KTNode", {test::rawProperty(5, "rotation", row.bytes),
                                                           test::integer("tag", 7)})));
        ASSERT_NE(root, nullptr) << logged;
        EXPECT_EQ(root->getRotation(), row.expected);
        EXPECT_EQ(root->getTag(), 7);
    }
    // The reader has used up its document by now; a further read must give an empty string and not
    // run beyond the buffer.
    EXPECT_EQ(lastReader->readUTF8(), "") << "past the end";
}

TEST_F(KTBReaderTest, RefusedHeadersGiveNull)
{
    KtbiDocument old = test::document(node("KTNode"));
    old.version = 4;
    EXPECT_EQ(read(old), nullptr);
    // An outdated version is reported with both numbers, unlike the wrong magic below.
    EXPECT_TRUE(loggedLine("WARNING! Incompatible ktbi file version (file: 4 reader: 5)")) << logged;

    KtbiDocument foreign = test::document(node("KTNode"));
    foreign.magic = "ibkz";
    EXPECT_EQ(read(foreign), nullptr);
    // `logged` covers just the latest read, so the version warning from above is already gone.
    EXPECT_EQ(logged, "") << "a foreign file is refused silently";

    EXPECT_EQ(readFile("absent"), nullptr);
    EXPECT_EQ(newReader()->load(nullptr), nullptr);
    EXPECT_EQ(newReader()->load(""), nullptr);
}

TEST_F(KTBReaderTest, FileNamesGetTheirExtensionAtTheTopAndInPlaceOfTheirOwnBelow)
{
    writeDocument("menu.ktbi", test::document(node("KTMenu")));
    // The two files named after "a" have roots of different classes, so the class of the node
    // tells which file was opened.
    writeDocument("a.ktb.ktbi", test::document(node("KTLayer")));
    writeDocument("a.ktbi", test::document(node("KTSprite")));
    // The extension is added only when it is missing; both spellings open the same file.
    for (const char* name : {"menu", "menu.ktbi"}) {
        KTNode* root = readFile(name);
        ASSERT_NE(root, nullptr) << name;
        EXPECT_NE(dynamic_cast<KTMenu*>(root), nullptr) << name;
    }
    // At the top level ".ktb" is not treated as an extension to replace: ".ktbi" is appended,
    // which gives a.ktb.ktbi.
    KTNode* top = readFile("a.ktb");
    ASSERT_NE(top, nullptr);
    EXPECT_NE(dynamic_cast<KTLayer*>(top), nullptr);

    // The same name inside a document has its extension replaced, which gives a.ktbi. With the
    // top-level rule the child would be a KTLayer.
    KTNode* root = read(test::document(node("KTNode", {}, {node("KTBFile", {test::ktbFile("ktbFile", "a.ktb")})})));
    ASSERT_NE(root, nullptr) << logged;
    ASSERT_EQ(root->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<KTSprite*>(root->getChildren()->objectAtIndex(0)), nullptr) << "a.ktbi";
}

TEST_F(KTBReaderTest, UndecodableDocumentsAreRefusedWithALine)
{
    // A document that reads well and ends in its root's child count, so dropping or replacing its
    // last bytes damages a known place.
    const std::string sound = test::ktbiBytes(test::document(node("KTNode", {test::integer("tag", 1)})));
    KtbiWriter tooMany;
    tooMany.codedUnsigned(1000);
    KtbiWriter farIndex;
    farIndex.codedUnsigned(500);
    struct Row {
        const char* what;
        std::string bytes;
        const char* line;
    };
    // Each row breaks one rule and leaves the rest readable. Five zero bytes, for example, are 40
    // zero bits without a one, so the code can no longer fit in 32 bits. In the count row the
    // final 0 becomes 1000 children, more than the file has bytes.
    const Row rows[] = {
        {"cut short", sound.substr(0, sound.size() - 3), "the document ends early"},
        {"sound keyframe time of 33 bits", test::refusedSoundKeyframeBytes(), "a coded integer is wider than 32 bits"},
        {"string index outside the table",
         test::ktbiBytes(test::document(node("KTNode", {test::rawProperty(18, "string", farIndex.bytes())}))),
         "a string index is outside the string table"},
        {"coded integer of 33 bits",
         test::ktbiBytes(test::document(node("KTNode", {test::rawProperty(6, "tag", std::string(5, '\0'))}))),
         "a coded integer is wider than 32 bits"},
        // The root's child count is the last byte of the file.
        {"count larger than the file", sound.substr(0, sound.size() - 1) + tooMany.bytes(),
         "a count is larger than the document"},
        {"class without loader", test::ktbiBytes(test::document(node("KTNode", {}, {node("Foo")}))),
         "no corresponding node loader for Foo"},
        {"property of unknown type",
         test::ktbiBytes(test::document(node("KTNode", {test::rawProperty(99, "odd", ""), test::integer("tag", 1)}))),
         "Unexpected property type: '99'!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        writeTextFile("bad.ktbi", row.bytes);
        EXPECT_EQ(readFile("bad"), nullptr);
        // Null alone would not tell which check refused the document; the line ties each row to
        // its own.
        EXPECT_TRUE(loggedLine(row.line)) << logged;
    }
}

TEST_F(KTBReaderTest, SelfEmbeddingAndMissingSubDocumentsStayEmptyNodes)
{
    // A wrapper that cannot be filled must not spoil the document around it, so all of these files
    // still give a root.
    writeDocument("self.ktbi", test::document(node("KTNode", {}, {node("KTBFile", {test::ktbFile("ktbFile", "self")})})));
    writeDocument("a.ktbi", test::document(node("KTNode", {}, {node("KTBFile", {test::ktbFile("ktbFile", "b")})})));
    writeDocument("b.ktbi", test::document(node("KTNode", {}, {node("KTBFile", {test::ktbFile("ktbFile", "a")})})));
    writeDocument("gap.ktbi", test::document(node("KTNode", {}, {node("KTBFile", {test::ktbFile("ktbFile", "none")})})));
    struct Row {
        const char* file;
        const char* line;
        int depth;
    };
    // The depth counts the levels from the root to the unfilled wrapper. For "a" the root's child
    // is the root of b, which replaced its wrapper, and below it lies the wrapper that would read
    // a again: two levels.
    const Row rows[] = {{"self", "self.ktbi embeds itself", 1}, {"a", "a.ktbi embeds itself", 2},
                        {"gap", "cannot read", 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        KTNode* root = readFile(row.file);
        ASSERT_NE(root, nullptr) << logged;
        EXPECT_TRUE(loggedLine(row.line)) << logged;
        // Down to the wrapper that could not be filled: an empty node.
        KTNode* at = root;
        for (int i = 0; i < row.depth; ++i) {
            // Stops the test before objectAtIndex(0) when the expected level is missing.
            ASSERT_EQ(at->getChildrenCount(), 1u);
            at = static_cast<KTNode*>(at->getChildren()->objectAtIndex(0));
        }
        // A wrapper is replaced only when its document could be read, so finding one here shows
        // that the embedding was given up.
        EXPECT_NE(dynamic_cast<extension::KTBFile*>(at), nullptr);
        EXPECT_EQ(at->getChildrenCount(), 0u);
    }
}

TEST_F(KTBReaderTest, TheRootHoldsItsManagerAndSubDocumentsTheirs)
{
    // All fixtures are written first, because "embedding" opens its sub-document by file name.
    for (const auto& [name, doc] : test::builderFixtures())
        writeDocument(name, doc);
    KTNode* root = readFile("embedding");
    ASSERT_NE(root, nullptr) << logged;
    // The link goes both ways: the root keeps its manager as user object, and the manager knows
    // the root.
    EXPECT_EQ(root->getUserObject(), lastReader->getAnimationManager());
    EXPECT_EQ(lastReader->getAnimationManager()->getRootNode(), root);
    auto* embedded = static_cast<KTNode*>(root->getChildren()->objectAtIndex(0));
    auto* subManager = dynamic_cast<extension::KTBAnimationManager*>(embedded->getUserObject());
    ASSERT_NE(subManager, nullptr);
    // Each document gets a manager of its own, so the timelines of an embedded document stay apart
    // from those around it.
    EXPECT_NE(subManager, lastReader->getAnimationManager());
    EXPECT_EQ(subManager->getRootNode(), embedded);
    // A top-level root has no parent within the document, but an embedded one does, and that
    // parent's width of 80 becomes the size its manager works with.
    EXPECT_EQ(subManager->getRootContainerSize().width, 80) << "the embedding node's parent";
}

} // namespace
} // namespace kite
