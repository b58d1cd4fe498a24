/*
 * Checks conversion from UTF-8 to UTF-16 and the helpers that work on UTF-16 units. Conversion
 * returns a zero-terminated array that the caller must free, or null with a logged message for
 * ill-formed text. The helpers measure, trim and search either such terminated arrays or vectors
 * of units.
 */
#include "kite/core/objects/KTUTF8.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace kite;

namespace {

using Units = std::vector<unsigned short>;

// The converted text is an array owned by the caller, so it is freed with delete[], also when an
// assertion leaves the test early.
struct Utf16Deleter {
    void operator()(unsigned short* p) const { delete[] p; }
};
using Utf16Text = std::unique_ptr<unsigned short[], Utf16Deleter>;

} // namespace

TEST(KTUTF8, ToUtf16ConvertsWellFormedText)
{
    // A character above 0xFFFF takes two units: 0x1F600 less 0x10000 is 0xF600, whose upper ten
    // bits give 0xD83D and lower ten 0xDE00.
    const struct {
        const char* text;
        Units units;
    } cases[] = {
        {"", {}},
        {"A\xE2\x82\xAC", {0x0041, 0x20AC}},
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
        {"h\xC3\xA9llo", {'h', 0xE9, 'l', 'l', 'o'}},
    };
    for (const auto& c : cases) {
        int size = -1;
        Utf16Text text(kt_utf8_to_utf16(c.text, &size));
        ASSERT_NE(text, nullptr) << c.text;
        EXPECT_EQ(size, static_cast<int>(c.units.size())) << c.text;
        EXPECT_EQ(kt_utf16_vec_from_utf16_str(text.get()), c.units) << c.text;
        // The reported size leaves out the terminator, which sits just past the last unit.
        EXPECT_EQ(text[c.units.size()], 0) << c.text;
    }
    Utf16Text withoutSize(kt_utf8_to_utf16("ab"));
    EXPECT_EQ(kt_wcslen(withoutSize.get()), 2);
}

TEST(KTUTF8, ToUtf16RefusesIllFormedText)
{
    // Refusals are written to standard output; capturing it lets the message be checked and keeps
    // it out of the test log.
    testing::internal::CaptureStdout();
    // In order: an overlong zero, a surrogate, a sequence cut short, a continuation byte without a
    // lead, and a lead byte beyond the Unicode range.
    for (const char* bad : {"\xC0\x80", "x\xED\xA0\x80", "\xE2\x82", "\x80", "\xF5\x80\x80\x80"}) {
        int size = -1;
        EXPECT_EQ(kt_utf8_to_utf16(bad, &size), nullptr) << testing::PrintToString(std::string(bad));
        EXPECT_EQ(size, -1);
    }
    EXPECT_EQ(kt_utf8_to_utf16(nullptr, nullptr), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    // Offsets count from 0, so byte 1 is the one after 'x' in the second sample.
    EXPECT_NE(log.find("Kite: kt_utf8_to_utf16: ill-formed UTF-8 at byte 1\n"), std::string::npos)
        << log;
}

TEST(KTUTF8, LengthAndVectorOfTerminatedText)
{
    // The units after the first zero must be ignored by both functions.
    const unsigned short text[] = {'a', 0x4E2D, 'b', 0, 'c', 0};
    EXPECT_EQ(kt_wcslen(text), 3);
    EXPECT_EQ(kt_utf16_vec_from_utf16_str(text), (Units{'a', 0x4E2D, 'b'}));
    const unsigned short empty[] = {0};
    EXPECT_EQ(kt_wcslen(empty), 0);
    EXPECT_TRUE(kt_utf16_vec_from_utf16_str(empty).empty());
    EXPECT_EQ(kt_wcslen(nullptr), 0);
}

TEST(KTUTF8, UnicodeWhiteSpace)
{
    const unsigned short spaces[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680,
                                     0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    for (unsigned short ch : spaces)
        EXPECT_TRUE(isspace_unicode(ch)) << std::hex << ch;
    // Many of these are direct neighbours of the white space above, such as 0x84 and 0x86 around
    // 0x85, to catch ranges that are one too wide.
    const unsigned short others[] = {0x00, 0x08, 0x0E, 0x1F, 'a', 0x84, 0x86, 0x9F, 0xA1, 0x167F,
                                     0x180E, 0x1FFF, 0x200B, 0x2027, 0x202A, 0x2060, 0x3001, 0xFEFF};
    for (unsigned short ch : others)
        EXPECT_FALSE(isspace_unicode(ch)) << std::hex << ch;
}

TEST(KTUTF8, TrimTrailingWhiteSpace)
{
    const struct {
        Units before, after;
    } cases[] = {
        {{'a', 'b', 0x3000, ' ', '\t'}, {'a', 'b'}},
        {{'a', ' ', 'b'}, {'a', ' ', 'b'}},
        {{' ', 0x2028, '\n'}, {}},
        {{}, {}},
    };
    // Each case is copied because trimming changes the vector in place.
    for (auto c : cases) {
        kt_utf8_trim_ws(&c.before);
        EXPECT_EQ(c.before, c.after);
    }
    kt_utf8_trim_ws(nullptr);
}

TEST(KTUTF8, FindLastNotChar)
{
    // The result is an index, or -1 if the vector is empty or holds nothing but the given unit.
    EXPECT_EQ(kt_utf8_find_last_not_char({'x', 'y', 'y'}, 'y'), 0);
    EXPECT_EQ(kt_utf8_find_last_not_char({'y', 'y'}, 'y'), -1);
    EXPECT_EQ(kt_utf8_find_last_not_char({}, 'y'), -1);
    EXPECT_EQ(kt_utf8_find_last_not_char({'y', 'x', 'y', 'x'}, 'y'), 3);
}
