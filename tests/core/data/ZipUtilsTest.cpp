/*
 * Exercises the decompression routines of ZipUtils on zlib and gzip data in memory and on KTZ and
 * gzip files. Three fixture helpers run one routine each and turn its result into a string, with
 * "<fail>" for a refusal, so most tests compare text with text. The helpers also check that a
 * failure leaves the output pointer null. Damaged inputs are made by cutting or altering a valid
 * stream at a chosen place, so that a particular check has to catch them.
 */
#include "core/data/DataTestSupport.h"

#include "kite/core/data/KTDecipherSettings.h"
#include "kite/core/data/ZipUtils.h"

#include <gtest/gtest.h>

using namespace kite;
using namespace kite::test;

namespace {

class ZipUtilsTest : public DataTest
{
protected:
    std::string inflate(const std::string& in, unsigned int hint = 256 * 1024)
    {
        // A made-up address, never read or freed: the null check below passes only if the failing
        // call overwrites it. The file helpers do the same.
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        unsigned int n = ZipUtils::ktInflateMemoryWithHint(
            reinterpret_cast<const unsigned char*>(in.data()), static_cast<unsigned>(in.size()), &out, hint);
        // Here zero means failure, unlike the file routines, which return a negative number and
        // can report an empty result as 0.
        if (n == 0) {
            EXPECT_EQ(out, nullptr);
            return "<fail>";
        }
        return toString(Bytes(out), n);
    }

    // The KTZ file's content through ktInflateKTZFile, or "<fail>".
    std::string readKTZ(const std::string& file)
    {
        std::string path = writeFile(m_bundle / "t.ktz", file);
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        int n = ZipUtils::ktInflateKTZFile(path.c_str(), &out);
        if (n < 0) {
            EXPECT_EQ(n, -1);
            EXPECT_EQ(out, nullptr);
            return "<fail>";
        }
        return toString(Bytes(out), static_cast<unsigned long>(n));
    }

    std::string readGzip(const std::string& file)
    {
        std::string path = writeFile(m_root / "t.gz", file);
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        int n = ZipUtils::ktInflateGZipFile(path.c_str(), &out);
        if (n < 0) {
            EXPECT_EQ(out, nullptr);
            return "<fail>";
        }
        return toString(Bytes(out), static_cast<unsigned long>(n));
    }
};

TEST_F(ZipUtilsTest, InflatesZlibAndGzipBeyondTheHint)
{
    // Larger than the default hint of 256 KiB, so the output buffer has to grow while inflating.
    std::string big = sampleBytes(700 * 1024);
    EXPECT_EQ(inflate(makeZlib(big)), big);
    EXPECT_EQ(inflate(makeGzip(big)), big);
    EXPECT_EQ(inflate(makeZlib("tiny"), 1), "tiny") << "a one-byte hint doubles up";
    // The hint equals the output length, so the buffer is full just as the data ends.
    EXPECT_EQ(inflate(makeZlib("exact"), 5), "exact");
    unsigned char* out = nullptr;
    std::string gz = makeGzip(big);
    ASSERT_EQ(ZipUtils::ktInflateMemory(reinterpret_cast<const unsigned char*>(gz.data()),
                                        static_cast<unsigned>(gz.size()), &out),
              big.size());
    // The caller owns the buffer and releases it with free.
    free(out);
}

TEST_F(ZipUtilsTest, RefusesTruncatedCorruptAndEmptyStreams)
{
    std::string z = makeZlib(sampleBytes(300 * 1024));
    EXPECT_EQ(inflate(z.substr(0, z.size() / 2)), "<fail>") << "must not grow without bound";
    EXPECT_EQ(inflate(z.substr(0, z.size() - 1)), "<fail>") << "missing check value";
    std::string corrupt = z;
    // A zlib stream ends in a four-byte Adler-32 value, and this byte lies inside it: the data
    // still inflates in full, and only the final comparison can fail.
    corrupt[z.size() - 2] ^= 0x10;
    EXPECT_EQ(inflate(corrupt), "<fail>");
    EXPECT_EQ(inflate(""), "<fail>");
    EXPECT_EQ(inflate("plain text, not a stream"), "<fail>");
}

TEST_F(ZipUtilsTest, ReadsKTZFilesAndRefusesUnknownVersionsAndTypes)
{
    std::string content = sampleBytes(5000);
    EXPECT_EQ(readKTZ(makeKTZ(content)), content);
    // With the "KTZ!" signature, version 2 is read like the default one, while version 3 is
    // refused below.
    EXPECT_EQ(readKTZ(makeKTZ(content, "KTZ!", 0, 2)), content);
    EXPECT_EQ(readKTZ(makeKTZ("")), "");

    struct Case {
        const char* name;
        std::string file;
    } refused[] = {
        {"version 3", makeKTZ(content, "KTZ!", 0, 3)},
        {"compression type 1", makeKTZ(content, "KTZ!", 1, 0)},
        {"KTZp version 1", makeKTZ(content, "KTZp", 0, 1)},
        {"unknown signature", makeKTZ(content, "KTZ?")},
        {"four bytes", "KTZ!"},
        {"header only", makeKTZ(content).substr(0, 16)},
        {"truncated stream", makeKTZ(content).substr(0, 100)},
    };
    for (const Case& c : refused)
        EXPECT_EQ(readKTZ(c.file), "<fail>") << c.name;
}

TEST_F(ZipUtilsTest, RefusesKTZWhoseLengthDisagreesWithItsStream)
{
    std::string file = makeKTZ("0123456789");
    std::string longer = file, shorter = file, huge = file;
    // Bytes 12 to 15 hold the uncompressed length, highest byte first. For ten characters the last
    // byte is 10, so 11 and 9 claim one too many and one too few.
    longer[15] = 11;
    shorter[15] = 9;
    // The field becomes 0x7f00000a, or 2130706442 bytes.
    huge[12] = '\x7f'; // about 2 GB from a few bytes: impossible for deflate
    EXPECT_EQ(readKTZ(longer), "<fail>");
    EXPECT_EQ(readKTZ(shorter), "<fail>");
    EXPECT_EQ(readKTZ(huge), "<fail>");
}

TEST_F(ZipUtilsTest, DeciphersKTZpOnlyWithTheConfiguredKey)
{
    const uint32_t key[4] = {0x01234567, 0x89abcdef, 0xfedcba98, 0x76543210};
    std::string content = sampleBytes(3000);
    std::string file = makeKTZ(content, "KTZp", 0, 0, key);
    EXPECT_EQ(readKTZ(file), "<fail>") << "no key set";
    KTDecipherSettings::sharedSettings()->setKTZKey(key[0], key[1], key[2], key[3]);
    EXPECT_EQ(readKTZ(file), content);
    // Setting a key replaces the one before, so the file that was just readable is refused again.
    KTDecipherSettings::sharedSettings()->setKTZKey(1, 2, 3, 4);
    EXPECT_EQ(readKTZ(file), "<fail>") << "another key";
}

TEST_F(ZipUtilsTest, ReadsGzipFilesAcrossChunkBoundaries)
{
    // Covers an empty file, which is a success of length 0, then lengths at and just past 512 KiB,
    // and 1600 KiB, which is three times 512 KiB and 64 KiB more.
    for (size_t length : {0u, 10u, 512u * 1024u, 512u * 1024u + 1u, 1600u * 1024u}) {
        std::string content = sampleBytes(length);
        EXPECT_EQ(readGzip(makeGzip(content)), content) << length;
    }
}

TEST_F(ZipUtilsTest, RefusesGzipFilesThatAreMissingTruncatedCorruptOrPlain)
{
    std::string gz = makeGzip(sampleBytes(100000));
    EXPECT_EQ(readGzip(gz.substr(0, gz.size() / 2)), "<fail>");
    // A gzip file ends with a four-byte CRC and then a four-byte length, so this cut removes just
    // the length.
    EXPECT_EQ(readGzip(gz.substr(0, gz.size() - 4)), "<fail>") << "length trailer missing";
    std::string corrupt = gz;
    // The sixth byte from the end falls in the CRC, which takes up the eighth to the fifth.
    corrupt[gz.size() - 6] ^= 0x01; // the CRC
    EXPECT_EQ(readGzip(corrupt), "<fail>");
    // zlib's own gzip file reader passes plain text through unchanged, so refusing it takes a
    // check of its own.
    EXPECT_EQ(readGzip("not gzip at all"), "<fail>");
    EXPECT_EQ(readGzip(""), "<fail>");
    unsigned char* out = nullptr;
    // Called directly, because the helper would create the file first.
    EXPECT_EQ(ZipUtils::ktInflateGZipFile((m_root / "missing.gz").c_str(), &out), -1);
    EXPECT_EQ(out, nullptr);
}

} // namespace
