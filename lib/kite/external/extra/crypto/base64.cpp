#include "kite/external/extra/crypto/base64.h"

#include <openssl/evp.h>

#include <cstring>

namespace kite::extra {

namespace {

constexpr int kGroupBytes = 3;
constexpr int kGroupChars = 4;

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The number of leading characters of the text that belong to the alphabet.
int alphabetPrefix(const char* text)
{
    return static_cast<int>(std::strspn(text, kAlphabet));
}

} // namespace

int base64EncodedLength(int byteCount)
{
    return (byteCount + 2) / kGroupBytes * kGroupChars + 1;
}

int base64EncodeBinary(char* output, const unsigned char* input, int byteCount)
{
    return EVP_EncodeBlock(reinterpret_cast<unsigned char*>(output), input, byteCount) + 1;
}

int base64DecodedLength(const char* text)
{
    return (alphabetPrefix(text) + kGroupChars - 1) / kGroupChars * kGroupBytes + 1;
}

int base64DecodeText(unsigned char* output, const char* text)
{
    const int count = alphabetPrefix(text);
    const int whole = count / kGroupChars * kGroupChars;
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    int decoded = whole > 0 ? EVP_DecodeBlock(output, in, whole) : 0;
    // The last group of 2 or 3 characters carries 1 or 2 bytes; a lone
    // character carries 6 bits, no byte of its own.
    const int rest = count - whole;
    if (rest >= 2) {
        unsigned char tail[kGroupChars] = {'=', '=', '=', '='};
        std::memcpy(tail, in + whole, static_cast<size_t>(rest));
        unsigned char bytes[kGroupBytes];
        EVP_DecodeBlock(bytes, tail, kGroupChars);
        std::memcpy(output + decoded, bytes, static_cast<size_t>(rest - 1));
        decoded += rest - 1;
    }
    output[decoded] = 0;
    return decoded;
}

} // namespace kite::extra
