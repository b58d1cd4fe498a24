#pragma once
// Encoders for fixtures that embed data the engine decodes: base64 text and
// zlib or gzip streams (written with zlib itself, never the engine).

#include <string>
#include <vector>

namespace kite::test {

/// Standard alphabet with "=" padding.
std::string base64Encode(const std::vector<unsigned char>& bytes);
/// A zlib stream (gzip = false) or a gzip stream (gzip = true) of bytes.
std::vector<unsigned char> deflateBytes(const std::vector<unsigned char>& bytes, bool gzip);

} // namespace kite::test
