#pragma once
// Base64 of the script crypto helpers: the standard alphabet with "="
// padding and no line breaks. Decoding reads the leading characters of the
// alphabet and stops at the first other character ("=", a line feed, a zero
// byte...), so text with trailing junk decodes its valid head.

namespace kite::extra {

/// Characters needed to encode byteCount bytes, with the terminating zero byte.
int base64EncodedLength(int byteCount);
/// Writes base64EncodedLength(byteCount) characters (the last one a zero
/// byte) to output and returns that count.
int base64EncodeBinary(char* output, const unsigned char* input, int byteCount);
/// Room needed to decode the text (with one byte for a terminating zero).
int base64DecodedLength(const char* text);
/// Decodes the text's leading alphabet characters into output (room of
/// base64DecodedLength(text)), adds a zero byte, returns the bytes decoded.
/// A lone character left at the end carries fewer than 8 bits: it adds none.
int base64DecodeText(unsigned char* output, const char* text);

} // namespace kite::extra
