/*
 * Checks the UTF-8 decoder by comparing three things after a call: the result code, the units
 * written and how far the source pointer moved. The converters take source and target by address
 * and advance them past complete sequences, so on failure the pointers mark where the good text
 * ended. Tables and short strings cover overlong forms, surrogates, values above U+10FFFF,
 * truncation and a full target. The last test goes through the width-dispatching entry, which
 * reports errors differently: it leaves the result pointer alone and sets an error position.
 */
#include "kite/core/objects/KTConvertUTF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kite;

namespace {

struct Utf16Case {
    std::string bytes;
    KTConversionResult result;
    std::vector<unsigned short> units; // converted before the result
    size_t consumed;                    // bytes read before the result
};

} // namespace

TEST(KTConvertUTF, StrictUtf8ToUtf16)
{
    // Code points above U+FFFF become a surrogate pair. For F0 9F 98 80, which is U+1F600,
    // subtracting 0x10000 leaves 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower ten,
    // 0x200, give 0xDE00. Rows that fail keep the units converted before the bad sequence, as in
    // "a" followed by C0 80.
    const Utf16Case cases[] = {
        {"", kKTConversionOK, {}, 0},
        {"A\xE2\x82\xAC", kKTConversionOK, {0x41, 0x20AC}, 4},
        {"\xF0\x9F\x98\x80", kKTConversionOK, {0xD83D, 0xDE00}, 4},
        {"\xF4\x8F\xBF\xBF", kKTConversionOK, {0xDBFF, 0xDFFF}, 4},         // U+10FFFF
        {"\xEF\xBF\xBF\xED\x9F\xBF", kKTConversionOK, {0xFFFF, 0xD7FF}, 6},
        {"\xC2\x80\xDF\xBF", kKTConversionOK, {0x80, 0x7FF}, 4},
        {"a\xC0\x80", kKTSourceIllegal, {0x61}, 1},                        // overlong NUL
        {"\xC1\xBF", kKTSourceIllegal, {}, 0},                             // overlong
        {"\xE0\x9F\xBF", kKTSourceIllegal, {}, 0},                         // overlong
        {"\xF0\x8F\xBF\xBF", kKTSourceIllegal, {}, 0},                     // overlong
        {"\xED\xA0\x80", kKTSourceIllegal, {}, 0},                         // surrogate
        {"\xF4\x90\x80\x80", kKTSourceIllegal, {}, 0},                     // above U+10FFFF
        {"\xF5\x80\x80\x80", kKTSourceIllegal, {}, 0},
        {"\xF8\x88\x80\x80\x80", kKTSourceIllegal, {}, 0},                 // five bytes
        {"\x80", kKTSourceIllegal, {}, 0},                                 // lone trailing byte
        {"\xE2\x28\xA1", kKTSourceIllegal, {}, 0},                         // bad trailing byte
        {"ab\xE2\x82", kKTSourceExhausted, {0x61, 0x62}, 2},               // truncated
        {"\xF0\x9F\x98", kKTSourceExhausted, {}, 0},
    };
    for (const Utf16Case& c : cases) {
        const unsigned char* begin = reinterpret_cast<const unsigned char*>(c.bytes.data());
        const unsigned char* source = begin;
        // UTF-16 never needs more units than UTF-8 has bytes, so the target cannot run out here.
        // The extra element keeps the buffer non-empty for the empty row, and the 0xAAAA fill
        // exposes a target pointer moved over units that were not written.
        std::vector<unsigned short> out(c.bytes.size() + 1, 0xAAAA);
        unsigned short* target = out.data();
        EXPECT_EQ(ktConvertUTF8toUTF16(&source, begin + c.bytes.size(), &target,
                                       out.data() + out.size()),
                  c.result)
            << testing::PrintToString(c.bytes);
        EXPECT_EQ(std::vector<unsigned short>(out.data(), target), c.units)
            << testing::PrintToString(c.bytes);
        // The source stops at the first byte of the failing sequence, not inside it: "ab" followed
        // by E2 82 gives 2, although two more bytes were available.
        EXPECT_EQ(static_cast<size_t>(source - begin), c.consumed) << testing::PrintToString(c.bytes);
    }
}

TEST(KTConvertUTF, TargetExhaustedStopsBeforeTheSequence)
{
    const std::string bytes = "A\xF0\x9F\x98\x80";
    const unsigned char* begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* source = begin;
    unsigned short out[2] = {};
    unsigned short* target = out;
    // After "A" a single unit is left, but the four-byte sequence needs two. Both pointers stay
    // before the sequence, so a caller could resume there with a new buffer.
    EXPECT_EQ(ktConvertUTF8toUTF16(&source, begin + bytes.size(), &target, out + 2),
              kKTTargetExhausted);
    EXPECT_EQ(source, begin + 1);
    EXPECT_EQ(target, out + 1);
    EXPECT_EQ(out[0], 0x41);
}

TEST(KTConvertUTF, StrictUtf8ToUtf32)
{
    const std::string good = "A\xE2\x82\xAC\xF0\x9F\x98\x80";
    const unsigned char* begin = reinterpret_cast<const unsigned char*>(good.data());
    const unsigned char* source = begin;
    unsigned int out[8] = {};
    unsigned int* target = out;
    ASSERT_EQ(ktConvertUTF8toUTF32(&source, begin + good.size(), &target, out + 8), kKTConversionOK);
    EXPECT_EQ(std::vector<unsigned int>(out, target),
              (std::vector<unsigned int>{0x41, 0x20AC, 0x1F600}));

    // In UTF-32 there are no pairs to form, yet encoded surrogates such as ED BF BF are still
    // refused, as are overlong forms and values past U+10FFFF.
    for (const std::string bad : {"\xC0\x80", "\xED\xBF\xBF", "\xF4\x90\x80\x80"}) {
        source = reinterpret_cast<const unsigned char*>(bad.data());
        target = out;
        EXPECT_EQ(ktConvertUTF8toUTF32(&source, source + bad.size(), &target, out + 8),
                  kKTSourceIllegal)
            << testing::PrintToString(bad);
        EXPECT_EQ(target, out);
    }
}

TEST(KTConvertUTF, WholeStringLegality)
{
    const auto legal = [](const std::string& s) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
        return ktIsLegalUTF8String(p, p + s.size());
    };
    EXPECT_TRUE(legal(""));
    EXPECT_TRUE(legal("plain \xC3\xA9t\xC3\xA9 \xE2\x82\xAC"));
    EXPECT_FALSE(legal("ok\xC0\x80"));
    // A truncated tail counts as plain illegal here; there is no separate exhausted answer, and
    // the valid "ok" in front does not help.
    EXPECT_FALSE(legal("ok\xE2\x82"));
}

TEST(KTConvertUTF, WideEntryDispatchesOnUnitWidth)
{
    const std::string text = "A\xE2\x82\xAC\xF0\x9F\x98\x80";
    const char* errorAt = nullptr;

    // One element per input byte is enough at any of the widths: these 8 bytes become 8 bytes, 4
    // UTF-16 units or 3 code points.
    std::vector<char> bytes(text.size());
    char* result = bytes.data();
    ASSERT_TRUE(ktConvertUTF8toWide(1, text.data(), text.size(), result, errorAt));
    EXPECT_EQ(std::string(bytes.data(), result), text);

    std::vector<unsigned short> units(text.size());
    // The entry takes a char pointer whatever the width and moves it past the last unit written,
    // so it is cast back to the unit type to form the end of the range.
    result = reinterpret_cast<char*>(units.data());
    ASSERT_TRUE(ktConvertUTF8toWide(2, text.data(), text.size(), result, errorAt));
    EXPECT_EQ(std::vector<unsigned short>(units.data(), reinterpret_cast<unsigned short*>(result)),
              (std::vector<unsigned short>{0x41, 0x20AC, 0xD83D, 0xDE00}));

    std::vector<unsigned int> points(text.size());
    result = reinterpret_cast<char*>(points.data());
    ASSERT_TRUE(ktConvertUTF8toWide(4, text.data(), text.size(), result, errorAt));
    EXPECT_EQ(std::vector<unsigned int>(points.data(), reinterpret_cast<unsigned int*>(result)),
              (std::vector<unsigned int>{0x41, 0x20AC, 0x1F600}));

    // The points buffer holds 8 four-byte elements, room enough for this text at the three widths.
    const std::string bad = "ab\xC0\x80";
    for (unsigned int width : {1u, 2u, 4u}) {
        char* start = reinterpret_cast<char*>(points.data());
        result = start;
        EXPECT_FALSE(ktConvertUTF8toWide(width, bad.data(), bad.size(), result, errorAt)) << width;
        // The error position is the C0 byte after the two good letters, while the result pointer
        // stays at the start even though "ab" was convertible.
        EXPECT_EQ(errorAt, bad.data() + 2) << width;
        EXPECT_EQ(result, start) << width;
    }
    // A width other than 1, 2 or 4 has no conversion and is reported as failure, even for valid
    // text.
    result = bytes.data();
    EXPECT_FALSE(ktConvertUTF8toWide(3, text.data(), text.size(), result, errorAt));
}
