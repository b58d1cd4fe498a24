#pragma once
// UTF-16 text as the labels handle it: conversion from UTF-8 and the helpers
// the bitmap-font label uses for line breaking and trimming; and the one test
// the text fields and rich text use to step over whole UTF-8 characters.

#include <vector>

namespace kite {

/// Whether the UTF-8 byte continues a character (10xxxxxx) rather than
/// starting one.
inline bool kt_utf8_is_continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

/// A new 0-terminated UTF-16 copy of the UTF-8 text, owned by the caller (free
/// it with delete[]); size (when not null) receives the number of units before
/// the terminator. Null for null or ill-formed text (logged).
unsigned short* kt_utf8_to_utf16(const char* str, int* size = nullptr);

/// Number of units before the 0 unit (0 for null).
int kt_wcslen(const unsigned short* str);

/// The units before the 0 unit, in order (empty for null).
std::vector<unsigned short> kt_utf16_vec_from_utf16_str(const unsigned short* str);

/// Unicode white space: U+0009–U+000D, U+0020, U+0085, U+00A0, U+1680,
/// U+2000–U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
bool isspace_unicode(unsigned short ch);

/// Removes the run of white-space units at the end of str.
void kt_utf8_trim_ws(std::vector<unsigned short>* str);

/// Index of the last unit that differs from c; -1 when there is none.
int kt_utf8_find_last_not_char(const std::vector<unsigned short>& str, unsigned short c);

} // namespace kite
