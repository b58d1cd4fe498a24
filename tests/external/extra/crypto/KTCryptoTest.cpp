// The native cryptography helpers: AES-256 (ECB, PKCS#7) against known
// answers and its key rules, Base64 padding and stopping rules, MD5 of
// buffers and files.

#include "kite/external/extra/crypto/KTCrypto.h"
#include "kite/external/extra/crypto/base64.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kite::extra {
namespace {

// Checks the native helpers through thin wrappers that carry bytes in std::string, so results
// holding zero bytes can be compared with ==. The AES tests go through aes(), which turns a
// failure into a marker text, and call KTCrypto directly where the buffer size is the subject. The
// Base64 wrappers size their buffers with the library's own length functions, so those are tested
// along with the coding. The MD5 test compares the digest of a buffer with that of a file holding
// the same bytes.
std::string hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    // The unsigned type keeps both indices within 0..15; a negative char would index outside the
    // table. 0xdc gives 13 and 12, hence "dc".
    for (unsigned char c : bytes) {
        text += kDigits[c >> 4];
        text += kDigits[c & 15];
    }
    return text;
}

// The result of cryptAES256 as bytes, or "<fail>" when it returned 0.
std::string aes(bool decrypt, const std::string& input, const std::string& key)
{
    // Padding adds 1 to 16 bytes, so 32 spare ones leave room for the result.
    std::vector<char> out(input.size() + 32);
    const int n = KTCrypto::cryptAES256(decrypt, input.data(), static_cast<int>(input.size()), out.data(),
                                        static_cast<int>(out.size()), key.data(), static_cast<int>(key.size()));
    // A decryption to zero bytes would also read as "<fail>", so the round trips here use
    // non-empty plain text.
    return n > 0 ? std::string(out.data(), static_cast<size_t>(n)) : "<fail>";
}

std::string encode(const std::string& bytes)
{
    std::vector<char> out(static_cast<size_t>(base64EncodedLength(static_cast<int>(bytes.size()))));
    const int n = KTCrypto::encodeBase64(reinterpret_cast<const unsigned char*>(bytes.data()),
                                         static_cast<int>(bytes.size()), out.data(), static_cast<int>(out.size()));
    EXPECT_EQ(n, static_cast<int>(out.size())) << "characters with the zero byte";
    return std::string(out.data());
}

std::string decode(const std::string& text)
{
    std::vector<unsigned char> out(static_cast<size_t>(base64DecodedLength(text.c_str())));
    const int n = base64DecodeText(out.data(), text.c_str());
    // Unlike the count from encodeBase64, n leaves out the zero byte, so the buffer must hold at
    // least n + 1 bytes.
    EXPECT_EQ(out[static_cast<size_t>(n)], 0) << "zero byte after the data";
    return std::string(reinterpret_cast<char*>(out.data()), static_cast<size_t>(n));
}

TEST(KTCryptoTest, AES256KnownAnswerAndRoundTrip)
{
    EXPECT_EQ(KTCrypto::getAES256KeyLength(), 32);
    const std::string zeros(16, '\0');
    const std::string cipher = aes(false, zeros, std::string(32, '\0'));
    ASSERT_EQ(cipher.size(), 32u) << "a full padding block follows 16 bytes";
    EXPECT_EQ(hex(cipher).substr(0, 32), "dc95c078a2408989ad48a21492842087");

    // The explicit length keeps the embedded zeros; without it the string would end at "zero". One
    // padding byte then fills the 15 bytes up to a single block.
    const std::string plain("zero\0bytes\0kept", 15);
    const std::string encrypted = aes(false, plain, "secret");
    EXPECT_EQ(encrypted.size(), 16u);
    EXPECT_EQ(aes(true, encrypted, "secret"), plain);
}

TEST(KTCryptoTest, AES256KeysArePaddedOrCutTo32Bytes)
{
    const std::string plain = "some plain text";
    EXPECT_EQ(aes(false, plain, "abcde"), aes(false, plain, std::string("abcde") + std::string(27, '\0')));
    const std::string longKey(40, 'k');
    EXPECT_EQ(aes(false, plain, longKey), aes(false, plain, longKey.substr(0, 32)));
    EXPECT_NE(aes(false, plain, "abcde"), aes(false, plain, "abcdf"));
}

TEST(KTCryptoTest, AES256WrongKeyOrShortBufferFailsCleanly)
{
    const std::string cipher = aes(false, "attack at dawn", "right key");
    // Bytes decrypted with the wrong key can end in valid padding by chance, so the test asks only
    // for a different result, not for "<fail>".
    const std::string wrong = aes(true, cipher, "wrong key");
    EXPECT_NE(wrong, "attack at dawn");

    char small[16];
    EXPECT_EQ(KTCrypto::cryptAES256(false, "16 bytes exactly", 16, small, sizeof small, "k", 1), 0)
        << "32 result bytes do not fit";
    EXPECT_EQ(aes(true, std::string(15, 'x'), "k"), "<fail>") << "not a whole block";
}

TEST(KTCryptoTest, Base64PaddingAndDecodingStops)
{
    struct Case {
        std::string bytes;
        std::string text;
    };
    // One to four bytes cover each padding length and the start of a second group. The last case
    // has a zero and a high byte: 00 ff 10 splits into the 6-bit values 0, 15, 60, 16, which is
    // "AP8Q".
    const Case cases[] = {
        {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"abcd", "YWJjZA=="},
        {std::string("\0\xff\x10", 3), "AP8Q"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encode(c.bytes), c.text);
        EXPECT_EQ(decode(c.text), c.bytes) << c.text;
    }
    EXPECT_EQ(decode("YWJj\nZGVm"), "abc") << "a line feed ends the text";
    // Two characters carry 12 bits: one whole byte, with 4 bits left over and dropped.
    EXPECT_EQ(decode("YW"), "a");
    EXPECT_EQ(decode("YWJjZ"), "abc") << "a lone character carries no byte";
    EXPECT_EQ(decode(""), "");
    EXPECT_EQ(base64EncodedLength(0), 1);
    EXPECT_EQ(base64DecodedLength("YWJj\n"), 4);
}

TEST(KTCryptoTest, EncodeBase64RefusesASmallBuffer)
{
    const unsigned char bytes[] = {1, 2, 3, 4};
    char out[8];
    EXPECT_EQ(KTCrypto::encodeBase64(bytes, 4, out, 8), 0) << "needs 9 characters";
    char enough[9];
    EXPECT_EQ(KTCrypto::encodeBase64(bytes, 4, enough, 9), 9);
}

TEST(KTCryptoTest, MD5OfBuffersAndFiles)
{
    struct Case {
        std::string input;
        std::string digest;
    };
    // 3000 bytes take two full 1024-byte blocks and a partial one of 952, so the file digest has
    // to carry its state across reads.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {std::string(3000, 'x'), ""},
    };
    test::ScratchFolder folder;
    for (const Case& c : cases) {
        unsigned char digest[16];
        KTCrypto::computeMD5(c.input.data(), static_cast<int>(c.input.size()), digest);
        const std::string text = KTCrypto::bin2hex(digest);
        if (!c.digest.empty()) {
            EXPECT_EQ(text, c.digest);
        }
        // The file digest (read in 1024-byte blocks) equals the buffer's.
        const std::string path = folder.file("data.bin");
        // Each case reuses the path, so "wb" must truncate the previous content; binary mode also
        // keeps the bytes unchanged on every platform.
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(c.input.data(), 1, c.input.size(), file);
        // Closing flushes the buffered bytes, which the digest would otherwise miss.
        std::fclose(file);
        unsigned char fileDigest[16];
        ASSERT_TRUE(KTCrypto::computeMD5File(path.c_str(), fileDigest));
        EXPECT_EQ(KTCrypto::bin2hex(fileDigest), text);
    }
    unsigned char digest[16];
    EXPECT_FALSE(KTCrypto::computeMD5File(folder.file("missing").c_str(), digest));
}

} // namespace
} // namespace kite::extra
