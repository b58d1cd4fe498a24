#pragma once
// Strict UTF-8 decoding into UTF-16 or UTF-32 code units, with the
// well-formedness rules of the Unicode Standard: overlong forms, encoded
// surrogates and code points above U+10FFFF are refused.

#include <cstddef>

namespace kite {

enum KTConversionResult {
    kKTConversionOK,     ///< the whole input was converted
    kKTSourceExhausted,  ///< the input ends inside a sequence
    kKTTargetExhausted,  ///< the output has no room for the next sequence
    kKTSourceIllegal,    ///< an ill-formed sequence (or an illegal code point)
};

/// Converts [*sourceStart, sourceEnd) into [*targetStart, targetEnd). On
/// return both pointers stand after what was converted; on an error the
/// source pointer stands at the sequence that failed.
KTConversionResult ktConvertUTF8toUTF16(const unsigned char** sourceStart,
                                        const unsigned char* sourceEnd,
                                        unsigned short** targetStart, unsigned short* targetEnd);

/// As ktConvertUTF8toUTF16, into UTF-32 units.
KTConversionResult ktConvertUTF8toUTF32(const unsigned char** sourceStart,
                                        const unsigned char* sourceEnd,
                                        unsigned int** targetStart, unsigned int* targetEnd);

/// Whether the whole of [source, sourceEnd) is well-formed UTF-8.
bool ktIsLegalUTF8String(const unsigned char* source, const unsigned char* sourceEnd);

/// Converts length bytes of UTF-8 into units of unitWidth bytes (1: a checked
/// copy; 2: UTF-16; 4: UTF-32; any other width fails). result must be aligned
/// for the unit and have room for length units (UTF-8 never gives more units
/// than bytes); on success it is moved past the units written. On failure
/// false is returned, errorAt points at the failing sequence and the result
/// pointer is left where it was.
bool ktConvertUTF8toWide(unsigned int unitWidth, const char* source, size_t length,
                         char*& result, const char*& errorAt);

} // namespace kite
