#pragma once
// Base64 decoding for text embedded in data files (particle textures,
// tile-map layer data).

namespace kite {

/// Decodes the standard alphabet; characters outside it (line breaks,
/// blanks) are skipped and the first "=" ends the input. The decoded length,
/// and the bytes in *out (malloc'd; the caller frees them with free()); 0
/// with *out null when nothing decodes or when a lone character is pending
/// at the "=" (malformed). Characters pending at the end without "=" are
/// dropped.
unsigned int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

} // namespace kite
