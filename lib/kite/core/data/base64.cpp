/*
 * Decodes base64 in one pass. sextet turns a character into its six bits, and base64Decode shifts
 * them into an accumulator that is emptied as three bytes after every fourth character. An "="
 * flushes what a shorter last group still carries and stops the loop.
 */
#include "kite/core/data/base64.h"

#include "kite/core/platform/ios/KTCommon.h"

#include <cstdlib>

namespace kite {

namespace {

// The 6-bit value of an alphabet character, or -1.
int sextet(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

unsigned int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out)
{
    *out = nullptr;
    if (in == nullptr && inLength > 0)
        return 0;
    // Four characters make three bytes, so inLength * 3 / 4 covers the longest result; the extra
    // byte keeps the request above 0 for empty input.
    auto* buffer = static_cast<unsigned char*>(malloc(static_cast<size_t>(inLength) * 3 / 4 + 1));
    if (buffer == nullptr)
        return 0;

    unsigned int written = 0;
    unsigned int pending = 0; // characters gathered towards the next 3 bytes
    unsigned long bits = 0;
    for (unsigned int i = 0; i < inLength; ++i) {
        if (in[i] == '=') {
            if (pending == 1) {
                KTLog("base64Decode: malformed text (a lone character before '=')");
                free(buffer);
                return 0;
            }
            // Two pending characters carry one byte, three carry two.
            if (pending >= 2)
                buffer[written++] = static_cast<unsigned char>(bits >> (6 * pending - 8));
            // Three characters leave 18 bits: the first byte was taken with a shift of 6 * 3 - 8 =
            // 10, the second needs 2, and the lowest two bits are filler.
            if (pending == 3)
                buffer[written++] = static_cast<unsigned char>(bits >> 2);
            break;
        }
        int value = sextet(in[i]);
        if (value < 0)
            continue;
        bits = (bits << 6) | static_cast<unsigned long>(value);
        if (++pending == 4) {
            buffer[written++] = static_cast<unsigned char>(bits >> 16);
            buffer[written++] = static_cast<unsigned char>(bits >> 8);
            buffer[written++] = static_cast<unsigned char>(bits);
            pending = 0;
            bits = 0;
        }
    }
    if (written == 0) {
        free(buffer);
        return 0;
    }
    *out = buffer;
    return written;
}

} // namespace kite
