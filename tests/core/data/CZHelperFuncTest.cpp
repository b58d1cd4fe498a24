/*
 * Checks how getFileData returns files from the bundle folder, as stored or deciphered. The tests
 * write plain or packed files, call enable to hand the key and sign to the shared settings, and
 * read the files back by relative name. Tests of the undeciphered case need those settings to be
 * empty when they begin.
 */
#include "core/data/DataTestSupport.h"

#include "kite/core/data/CZHelperFunc.h"
#include "kite/core/data/KTDecipherSettings.h"

#include <gtest/gtest.h>

using namespace kite;
using namespace kite::test;

namespace {

// The test suite's own key; the engine's key is a start-up setting.
const std::string kKey = "test-key9";
const std::string kSign = "xxtea";

class CZHelperFuncTest : public DataTest
{
protected:
    std::string read(const std::string& name)
    {
        // A value no failed read should leave behind, so the check for 0 shows that the size is
        // written on failure too.
        unsigned long size = 99;
        Bytes data(CZHelperFunc::getFileData(name.c_str(), "rb", &size));
        if (!data) {
            EXPECT_EQ(size, 0u);
            return "<none>";
        }
        return toString(data, size);
    }

    // The lengths are written out by hand and must follow kKey and kSign when those change.
    void enable() { KTDecipherSettings::sharedSettings()->setXXTEAKeyAndSign(kKey.data(), 9, kSign.data(), 5); }
};

TEST_F(CZHelperFuncTest, DeciphersFilesThatBeginWithTheSign)
{
    writeFile(m_bundle / "scripts/main.lua", makePacked("print('hi')", kSign, kKey));
    writeFile(m_bundle / "plain.txt", "plain text");
    enable();
    EXPECT_EQ(read("scripts/main.lua"), "print('hi')");
    EXPECT_EQ(read("plain.txt"), "plain text");
}

TEST_F(CZHelperFuncTest, ReturnsFilesAsStoredWhenDecipheringIsOff)
{
    std::string packed = makePacked("print('hi')", kSign, kKey);
    writeFile(m_bundle / "main.lua", packed);
    EXPECT_EQ(read("main.lua"), packed);
    // Any empty part leaves deciphering off.
    KTDecipherSettings::sharedSettings()->setXXTEAKeyAndSign(kKey.data(), 9, "", 0);
    EXPECT_EQ(read("main.lua"), packed);
    KTDecipherSettings::sharedSettings()->setXXTEAKeyAndSign(nullptr, 0, kSign.data(), 5);
    EXPECT_EQ(read("main.lua"), packed);
}

TEST_F(CZHelperFuncTest, OnlyAWholeSignMarksAPackedFile)
{
    // One file is shorter than the sign, the other differs from it only in the fifth character.
    writeFile(m_bundle / "short.bin", "xxt");
    writeFile(m_bundle / "near.bin", "xxteb and more");
    enable();
    EXPECT_EQ(read("short.bin"), "xxt");
    EXPECT_EQ(read("near.bin"), "xxteb and more");
}

TEST_F(CZHelperFuncTest, PackedFilesThatDoNotDecipherFail)
{
    writeFile(m_bundle / "other-key.lua", makePacked("print('hi')", kSign, "another-key"));
    // The sign alone marks the file as packed but leaves nothing to decipher. Such files fail
    // instead of coming back as stored.
    writeFile(m_bundle / "sign-only.lua", kSign);
    std::string truncated = makePacked(sampleBytes(100), kSign, kKey);
    writeFile(m_bundle / "truncated.lua", truncated.substr(0, truncated.size() - 4));
    enable();
    EXPECT_EQ(read("other-key.lua"), "<none>");
    EXPECT_EQ(read("sign-only.lua"), "<none>");
    EXPECT_EQ(read("truncated.lua"), "<none>");
}

TEST_F(CZHelperFuncTest, MissingAndEmptyFilesGiveNull)
{
    writeFile(m_bundle / "empty.txt", "");
    // An empty file gives the same result as a missing one, so a caller cannot tell them apart.
    EXPECT_EQ(read("empty.txt"), "<none>");
    EXPECT_EQ(read("missing.txt"), "<none>");
    // The size pointer is optional, here on the failing path.
    EXPECT_EQ(CZHelperFunc::getFileData("missing.txt", "rb", nullptr), nullptr);
}

} // namespace
