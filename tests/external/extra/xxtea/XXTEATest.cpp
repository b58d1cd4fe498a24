/*
 * Checks the XXTEA cipher at two levels: the raw functions on 32-bit words, and the byte-level
 * calls that carry the text length inside the cipher text. Two helpers wrap the byte-level calls,
 * free the buffers they return and hand back strings, so a test compares plain and cipher text
 * directly. A refused decryption becomes a marker string, which lets refusal be tested by the same
 * comparison as success.
 */
#include "kite/external/extra/xxtea/xxtea.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace kite;

namespace {

struct FreeDeleter {
    void operator()(unsigned char* p) const { free(p); }
};
using Buffer = std::unique_ptr<unsigned char, FreeDeleter>;

// The array holds ten bytes with its terminating zero; the length of 9 leaves that zero out of the
// key.
const unsigned char kKey[] = "test-key!";
constexpr uint32_t kKeyLength = 9;

std::string encrypt(const std::string& plain, const unsigned char* key = kKey,
                    uint32_t keyLength = kKeyLength)
{
    uint32_t n = 0;
    Buffer out(xxtea_encrypt(reinterpret_cast<const unsigned char*>(plain.data()),
                             static_cast<uint32_t>(plain.size()), key, keyLength, &n));
    // A null result becomes an empty string, so encrypting "" passes an empty cipher text on to
    // decrypt().
    return out ? std::string(reinterpret_cast<char*>(out.get()), n) : std::string();
}

// The deciphered text, or "<fail>" (after checking that the length was reset to 0).
std::string decrypt(const std::string& cipher, const unsigned char* key = kKey,
                    uint32_t keyLength = kKeyLength)
{
    // Starts at a nonzero value, so finding 0 after a failure proves that the call wrote it.
    uint32_t n = 123;
    Buffer out(xxtea_decrypt(reinterpret_cast<const unsigned char*>(cipher.data()),
                             static_cast<uint32_t>(cipher.size()), key, keyLength, &n));
    if (!out) {
        EXPECT_EQ(n, 0u);
        return "<fail>";
    }
    EXPECT_EQ(out.get()[n], 0) << "result is followed by a zero byte";
    return std::string(reinterpret_cast<char*>(out.get()), n);
}

} // namespace

TEST(XXTEA, BlockCipherMatchesThePublishedVector)
{
    uint32_t v[2] = {0, 0};
    const uint32_t k[4] = {0, 0, 0, 0};
    xxtea_encrypt_words(v, 2, k);
    EXPECT_EQ(v[0], 0x053704abu);
    EXPECT_EQ(v[1], 0x575d8c80u);
    xxtea_decrypt_words(v, 2, k);
    EXPECT_EQ(v[0], 0u);
    EXPECT_EQ(v[1], 0u);
}

TEST(XXTEA, RoundTripsEveryLengthIncludingZeroBytes)
{
    for (size_t length : {1u, 3u, 4u, 5u, 8u, 13u, 1000u}) {
        std::string plain(length, '\0');
        for (size_t i = 0; i < length; ++i)
            plain[i] = static_cast<char>(i * 37);
        std::string cipher = encrypt(plain);
        // Whole words for the text plus one for its length: 13 bytes take 4 + 1 words, so 20
        // bytes.
        EXPECT_EQ(cipher.size(), 4 * ((length + 3) / 4 + 1)) << length;
        EXPECT_EQ(decrypt(cipher), plain) << length;
    }
}

TEST(XXTEA, FiveBytesGiveTwelveAndAlteringTheTailFails)
{
    std::string cipher = encrypt("hello");
    ASSERT_EQ(cipher.size(), 12u);
    EXPECT_EQ(decrypt(cipher), "hello");
    // Five bytes fill two words and the length takes the third, so bytes 8 to 11 are the last
    // word.
    for (int i = 8; i < 12; ++i)
        cipher[i] = static_cast<char>(cipher[i] ^ 0x5a);
    EXPECT_EQ(decrypt(cipher), "<fail>");
}

TEST(XXTEA, KeysArePaddedToOrCutAtSixteenBytes)
{
    // Nine characters are given; aggregate initialization sets the other seven to zero.
    const unsigned char padded[16] = {'t', 'e', 's', 't', '-', 'k', 'e', 'y', '!'};
    EXPECT_EQ(encrypt("payload", padded, 16), encrypt("payload"));
    const unsigned char longKey[] = "0123456789abcdefEXTRA";
    EXPECT_EQ(encrypt("payload", longKey, 21), encrypt("payload", longKey, 16));
    EXPECT_EQ(decrypt(encrypt("payload"), longKey, 16), "<fail>") << "wrong key";
}

TEST(XXTEA, MalformedCipherTextIsRefused)
{
    EXPECT_EQ(decrypt(""), "<fail>");
    EXPECT_EQ(decrypt("abcd"), "<fail>") << "one word never holds a length";
    EXPECT_EQ(decrypt(encrypt("")), "<fail>") << "so empty plain text has no cipher text";
    std::string cipher = encrypt("some longer plain text");
    // The cipher text has 28 bytes. Cuts of 4 and 16 leave whole words, the others a size that is
    // no multiple of four.
    for (size_t cut = 1; cut < cipher.size(); cut += 3)
        EXPECT_EQ(decrypt(cipher.substr(0, cipher.size() - cut)), "<fail>") << cut;
}
