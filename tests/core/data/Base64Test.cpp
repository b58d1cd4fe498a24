/*
 * Checks base64Decode on a table of short inputs and on a longer text encoded on the spot, with
 * and without line breaks. Both tests go through decode, which turns the returned length and
 * buffer into a string and reports a length of zero as a marker.
 */
#include "core/data/DataTestSupport.h"

#include "kite/core/data/base64.h"

#include <gtest/gtest.h>

using namespace kite;
using namespace kite::test;

namespace {

std::string decode(const std::string& text)
{
    // Starts as a pointer that is not null, so the check below shows that the function itself
    // clears it when nothing is decoded.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    unsigned int n = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<unsigned>(text.size()), &out);
    if (n == 0) {
        EXPECT_EQ(out, nullptr);
        return "<none>";
    }
    return toString(Bytes(out), n);
}

} // namespace

TEST(Base64Decode, DecodesTheStandardAlphabet)
{
    struct {
        std::string text, bytes;
    } cases[] = {
        {"QQ==", "A"},
        {"QUI=", "AB"},
        {"QUJD", "ABC"},
        {"AP8+/w==", std::string("\x00\xff\x3e\xff", 4)},
        {"QUJDRA", "ABC"}, // pending characters without "=" are dropped
        {"QUJD=QUJD", "ABC"}, // the first "=" ends the input
        {"", "<none>"},
        {"Q===", "<none>"}, // one pending character at "=" is malformed
        {"QUJDR=", "<none>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode(c.text), c.bytes) << c.text;
}

TEST(Base64Decode, SkipsLineBreaksAndBlanks)
{
    std::string bytes = sampleBytes(300);
    // Encoded here with the standard alphabet, in lines of 76 characters.
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Packs three bytes into 24 bits and reads them off six at a time: "ABC" is 0x414243,
        // which gives "QUJD". The unsigned casts keep bytes from 0x80 up from spreading their sign
        // bit.
        uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 2]);
        text += alphabet[v >> 18];
        text += alphabet[(v >> 12) & 63];
        text += i + 1 < bytes.size() ? alphabet[(v >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? alphabet[v & 63] : '=';
    }
    std::string wrapped;
    for (size_t i = 0; i < text.size(); i += 76)
        wrapped += text.substr(i, 76) + "\r\n ";
    EXPECT_EQ(decode(text), bytes);
    EXPECT_EQ(decode(wrapped), bytes);
}
