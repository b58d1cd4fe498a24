/*
 * Enciphers and deciphers byte buffers by packing them into 32-bit words, running the block cipher
 * over those words in place and unpacking them into a malloc'd buffer. xxtea_encrypt appends the
 * plain length as one extra word before enciphering, and xxtea_decrypt uses that word to check the
 * result and cut off the padding. Both directions share keyWords, mix and rounds, so changing one
 * of these makes existing data undecipherable.
 */
#include "kite/external/extra/xxtea/xxtea.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace kite {

namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;

uint32_t mix(uint32_t sum, uint32_t y, uint32_t z, uint32_t p, uint32_t e, const uint32_t key[4])
{
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

// Short blocks get more rounds: n = 2 gives 32, n = 13 gives 10 and n above 52 gives 6. A zero n
// would divide by zero, so both callers return first when n is below 2.
uint32_t rounds(uint32_t n) { return 6 + 52 / n; }

void keyWords(const unsigned char* key, uint32_t keyLength, uint32_t out[4])
{
    unsigned char padded[16] = {};
    if (key != nullptr)
        memcpy(padded, key, keyLength < 16 ? keyLength : 16);
    // Only the top byte needs the cast: shifted by 24 as an int, a value of 0x80 or more would
    // reach the sign bit.
    for (int i = 0; i < 4; ++i)
        out[i] = padded[4 * i] | padded[4 * i + 1] << 8 | padded[4 * i + 2] << 16
                 | static_cast<uint32_t>(padded[4 * i + 3]) << 24;
}

// Little-endian words of the bytes, the last one padded with zero bytes.
std::vector<uint32_t> toWords(const unsigned char* data, uint32_t length, uint32_t extraWords)
{
    std::vector<uint32_t> words((length + 3) / 4 + extraWords, 0);
    for (uint32_t i = 0; i < length; ++i)
        words[i / 4] |= static_cast<uint32_t>(data[i]) << ((i % 4) * 8);
    return words;
}

// A malloc'd copy of the first length bytes of the words, plus a zero byte.
unsigned char* toBytes(const std::vector<uint32_t>& words, uint32_t length)
{
    auto* out = static_cast<unsigned char*>(malloc(length + 1));
    if (out == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < length; ++i)
        out[i] = static_cast<unsigned char>(words[i / 4] >> ((i % 4) * 8));
    out[length] = 0;
    return out;
}

} // namespace

void xxtea_encrypt_words(uint32_t* v, uint32_t n, const uint32_t key[4])
{
    if (n < 2)
        return;
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    for (uint32_t q = rounds(n); q > 0; --q) {
        sum += kDelta;
        uint32_t e = (sum >> 2) & 3;
        for (uint32_t p = 0; p < n; ++p) {
            uint32_t y = v[(p + 1) % n];
            z = v[p] += mix(sum, y, z, p, e, key);
        }
    }
}

void xxtea_decrypt_words(uint32_t* v, uint32_t n, const uint32_t key[4])
{
    if (n < 2)
        return;
    // Starts at the sum of the last enciphering round, wrapped modulo 2^32, and counts down to
    // undo the rounds in reverse.
    uint32_t sum = rounds(n) * kDelta;
    uint32_t y = v[0];
    for (uint32_t q = rounds(n); q > 0; --q) {
        uint32_t e = (sum >> 2) & 3;
        // Runs from the last word to the first, so each step sees the same neighbours as when that
        // word was enciphered; testing before the decrement lets the unsigned p reach 0 and stop.
        for (uint32_t p = n; p-- > 0;) {
            uint32_t z = v[(p + n - 1) % n];
            y = v[p] -= mix(sum, y, z, p, e, key);
        }
        sum -= kDelta;
    }
}

unsigned char* xxtea_encrypt(const unsigned char* data, uint32_t length, const unsigned char* key,
                             uint32_t keyLength, uint32_t* outLength)
{
    *outLength = 0;
    if (data == nullptr && length > 0)
        return nullptr;
    uint32_t k[4];
    keyWords(key, keyLength, k);
    // Five bytes make two data words plus one for the length, so 12 bytes come out.
    std::vector<uint32_t> words = toWords(data, length, 1);
    words.back() = length;
    xxtea_encrypt_words(words.data(), static_cast<uint32_t>(words.size()), k);
    uint32_t size = static_cast<uint32_t>(words.size() * 4);
    unsigned char* out = toBytes(words, size);
    if (out != nullptr)
        *outLength = size;
    return out;
}

unsigned char* xxtea_decrypt(const unsigned char* data, uint32_t length, const unsigned char* key,
                             uint32_t keyLength, uint32_t* outLength)
{
    *outLength = 0;
    if (data == nullptr || length == 0)
        return nullptr;
    uint32_t k[4];
    keyWords(key, keyLength, k);
    std::vector<uint32_t> words = toWords(data, length, 0);
    uint32_t n = static_cast<uint32_t>(words.size());
    xxtea_decrypt_words(words.data(), n, k);
    // The plain length sits in the last word; it must leave at most three
    // padding bytes in the words before it. Unsigned arithmetic makes a
    // one-word input always fail.
    uint32_t m = words.back();
    // For 12 bytes of input n is 3, and a length from 5 to 8 passes.
    if (m < 4 * n - 7 || m > 4 * n - 4)
        return nullptr;
    unsigned char* out = toBytes(words, m);
    if (out != nullptr)
        *outLength = m;
    return out;
}

} // namespace kite
