#include "kite/core/objects/KTConvertUTF.h"

#include <cstring>

namespace kite {

namespace {

constexpr unsigned int kReplacementChar = 0xFFFD;
constexpr unsigned int kMaxLegalCodePoint = 0x10FFFF;
constexpr unsigned int kMaxBMP = 0xFFFF;
constexpr unsigned int kSurrogateHighStart = 0xD800;
constexpr unsigned int kSurrogateLowStart = 0xDC00;
constexpr unsigned int kSurrogateLowEnd = 0xDFFF;

// Number of bytes after the lead byte, by lead byte (0 for 00–BF, 1 for
// C0–DF, 2 for E0–EF, 3 for F0–F7, 4 for F8–FB, 5 for FC–FF).
int trailingBytes(unsigned char lead)
{
    if (lead < 0xC0) return 0;
    if (lead < 0xE0) return 1;
    if (lead < 0xF0) return 2;
    if (lead < 0xF8) return 3;
    if (lead < 0xFC) return 4;
    return 5;
}

// What the bytes of a sequence add up to beyond its code point, by
// sequence length - 1 (the marker bits of the lead and trailing bytes).
constexpr unsigned int kSequenceOffset[6] = {
    0x00000000u, 0x00003080u, 0x000E2080u, 0x03C82080u, 0xFA082080u, 0x82082080u};

// The Unicode Standard's table of well-formed byte sequences.
bool isLegalSequence(const unsigned char* s, int length)
{
    if (length > 4)
        return false;
    for (int i = length - 1; i >= 1; --i)
        if (s[i] < 0x80 || s[i] > 0xBF)
            return false;
    if (length >= 2) {
        const unsigned char second = s[1];
        switch (s[0]) {
        case 0xE0: if (second < 0xA0) return false; break;
        case 0xED: if (second > 0x9F) return false; break;
        case 0xF0: if (second < 0x90) return false; break;
        case 0xF4: if (second > 0x8F) return false; break;
        default: break;
        }
    }
    return !(s[0] >= 0x80 && s[0] < 0xC2) && s[0] <= 0xF4;
}

// Decodes the sequence at *source into codePoint and moves past it;
// on an error *source stays at the sequence.
KTConversionResult decode(const unsigned char** source, const unsigned char* sourceEnd,
                          unsigned int& codePoint)
{
    const unsigned char* s = *source;
    const int extra = trailingBytes(*s);
    if (extra >= sourceEnd - s)
        return kKTSourceExhausted;
    if (!isLegalSequence(s, extra + 1))
        return kKTSourceIllegal;
    unsigned int value = 0;
    for (int i = 0; i <= extra; ++i)
        value = (value << 6) + s[i];
    codePoint = value - kSequenceOffset[extra];
    *source = s + extra + 1;
    return kKTConversionOK;
}

bool isSurrogate(unsigned int cp)
{
    return cp >= kSurrogateHighStart && cp <= kSurrogateLowEnd;
}

// Position of the first ill-formed or truncated sequence; sourceEnd when none.
const unsigned char* firstIllegal(const unsigned char* source, const unsigned char* sourceEnd)
{
    unsigned int codePoint = 0;
    while (source < sourceEnd && decode(&source, sourceEnd, codePoint) == kKTConversionOK) {
    }
    return source;
}

// Writes one code point as one unit, or two (a surrogate pair) past the
// BMP. A code point past the last one stops the conversion as illegal.
bool encodeUTF16(unsigned int cp, unsigned short*& target, unsigned short* targetEnd,
                 KTConversionResult& result)
{
    if (cp > kMaxLegalCodePoint) {
        result = kKTSourceIllegal;
        return false;
    }
    const int units = cp > kMaxBMP ? 2 : 1;
    if (targetEnd - target < units) {
        result = kKTTargetExhausted;
        return false;
    }
    if (units == 1) {
        *target++ = static_cast<unsigned short>(cp);
    } else {
        cp -= 0x10000;
        *target++ = static_cast<unsigned short>(kSurrogateHighStart + (cp >> 10));
        *target++ = static_cast<unsigned short>(kSurrogateLowStart + (cp & 0x3FF));
    }
    return true;
}

// Writes one code point as one unit. Past the last code point: marked
// illegal, but the rest is converted.
bool encodeUTF32(unsigned int cp, unsigned int*& target, unsigned int* targetEnd,
                 KTConversionResult& result)
{
    if (target >= targetEnd) {
        result = kKTTargetExhausted;
        return false;
    }
    if (cp > kMaxLegalCodePoint) {
        cp = kReplacementChar;
        result = kKTSourceIllegal;
    }
    *target++ = cp;
    return true;
}

// Decodes UTF-8 and hands each code point to `encode(cp, target, targetEnd,
// result)`, which writes it and returns true, or sets `result` and returns
// false to stop. Both pointers are left after the last sequence converted,
// so a stop leaves the source at the sequence that caused it.
template <typename Unit, typename Encode>
KTConversionResult convertFromUTF8(const unsigned char** sourceStart, const unsigned char* sourceEnd,
                                   Unit** targetStart, Unit* targetEnd, Encode encode)
{
    KTConversionResult result = kKTConversionOK;
    const unsigned char* source = *sourceStart;
    Unit* target = *targetStart;
    while (source < sourceEnd) {
        const unsigned char* sequence = source;
        unsigned int cp = 0;
        const KTConversionResult step = decode(&source, sourceEnd, cp);
        if (step != kKTConversionOK) {
            result = step;
            break;
        }
        if (isSurrogate(cp)) {
            source = sequence;
            result = kKTSourceIllegal;
            break;
        }
        if (!encode(cp, target, targetEnd, result)) {
            source = sequence;
            break;
        }
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

template <typename Unit>
bool convertWide(KTConversionResult (*convert)(const unsigned char**, const unsigned char*,
                                               Unit**, Unit*),
                 const unsigned char*& source, const unsigned char* sourceEnd, char*& result,
                 size_t length)
{
    Unit* target = reinterpret_cast<Unit*>(result);
    if (convert(&source, sourceEnd, &target, target + length) != kKTConversionOK)
        return false;
    result = reinterpret_cast<char*>(target);
    return true;
}

} // namespace

KTConversionResult ktConvertUTF8toUTF16(const unsigned char** sourceStart,
                                        const unsigned char* sourceEnd,
                                        unsigned short** targetStart, unsigned short* targetEnd)
{
    return convertFromUTF8(sourceStart, sourceEnd, targetStart, targetEnd, encodeUTF16);
}

KTConversionResult ktConvertUTF8toUTF32(const unsigned char** sourceStart,
                                        const unsigned char* sourceEnd,
                                        unsigned int** targetStart, unsigned int* targetEnd)
{
    return convertFromUTF8(sourceStart, sourceEnd, targetStart, targetEnd, encodeUTF32);
}

bool ktIsLegalUTF8String(const unsigned char* source, const unsigned char* sourceEnd)
{
    return firstIllegal(source, sourceEnd) == sourceEnd;
}

bool ktConvertUTF8toWide(unsigned int unitWidth, const char* source, size_t length,
                         char*& result, const char*& errorAt)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(source);
    const unsigned char* end = s + length;
    bool converted = false;
    switch (unitWidth) {
    case 1:
        s = firstIllegal(s, end);
        converted = s == end;
        if (converted) {
            std::memcpy(result, source, length);
            result += length;
        }
        break;
    case 2:
        converted = convertWide<unsigned short>(ktConvertUTF8toUTF16, s, end, result, length);
        break;
    case 4:
        converted = convertWide<unsigned int>(ktConvertUTF8toUTF32, s, end, result, length);
        break;
    default:
        break;
    }
    if (!converted)
        errorAt = reinterpret_cast<const char*>(s);
    return converted;
}

} // namespace kite
