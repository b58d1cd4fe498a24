#pragma once
// The seed corpora of the fuzz targets, made from the fixtures the tests
// write (the same writers), so no file comes from elsewhere.

#include <string>

namespace kite::fuzz {

/// Writes <corpus root>/<target>/<name>.
void writeSeed(const std::string& target, const std::string& name, const std::string& bytes);

/// The bytes after a first byte that picks how a target reads them.
inline std::string withSelector(int selector, const std::string& bytes)
{
    return std::string(1, static_cast<char>(selector)) + bytes;
}

/// Zip, compressed and packed files, base64, property lists and XML, user
/// defaults, pack and pb records, the cjson and zlib modules' input, and the
/// player's recorded input.
void writeDataSeeds();
/// Images, PVR textures, sound files and fonts.
void writeMediaSeeds();
/// Tile maps, bitmap fonts, particle systems, the content property lists
/// (sprite sheets, animations, label atlases, configuration), TGA map images
/// and rich-text markup.
void writeContentSeeds();
/// Game-server streams, HTTP responses, WebSocket answers, update and
/// download servers' answers and package signatures.
void writeNetworkSeeds();
/// Skeleton and texture-atlas XML.
void writeSkeletonSeeds();
/// Studio editor files: scenes, .csb trees, timelines, UI layouts, node
/// files and armatures.
void writeStudioSeeds();
/// Studio armatures in their three forms (called by writeStudioSeeds).
void writeArmatureSeeds();
/// KiteBuilder documents.
void writeBuilderSeeds();

} // namespace kite::fuzz
