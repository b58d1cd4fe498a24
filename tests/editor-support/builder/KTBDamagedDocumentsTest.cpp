// Truncated and bit-flipped copies of every fixture are refused or read,
// and whatever is read plays, without a crash or a leak under the
// sanitizers.

#include "editor-support/builder/BuilderFixtures.h"
#include "editor-support/builder/BuilderTestSupport.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

using KTBDamagedDocumentsTest = test::BuilderTest;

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

} // namespace
} // namespace kite
