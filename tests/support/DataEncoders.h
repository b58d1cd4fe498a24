#pragma once
// Encoders for fixtures that embed data the engine decodes: base64 text and
// zlib or gzip streams (written with zlib itself, never the engine), and zip
// archives (written with minizip's writer).

#include <string>
#include <utility>
#include <vector>

namespace kite::test {

/// Standard alphabet with "=" padding.
std::string base64Encode(const std::vector<unsigned char>& bytes);
/// A zlib stream (gzip = false) or a gzip stream (gzip = true) of bytes.
std::vector<unsigned char> deflateBytes(const std::vector<unsigned char>& bytes, bool gzip);
/// A zip archive holding the entries (name, bytes) in order, deflated
/// unless stored; names ending in "/" are directory entries.
std::string zipArchive(const std::vector<std::pair<std::string, std::string>>& entries, bool stored = false);

} // namespace kite::test
