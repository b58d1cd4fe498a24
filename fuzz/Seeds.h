#pragma once
// The seed corpora of the fuzz targets, made from the fixtures the tests
// write (the same writers), so no file comes from elsewhere.

#include <string>

namespace kite::fuzz {

/// Writes <corpus root>/<target>/<name>.
void writeSeed(const std::string& target, const std::string& name, const std::string& bytes);

/// Zip, compressed and packed files, base64, property lists and XML, user
/// defaults, pack and pb records.
void writeDataSeeds();
/// Images, PVR textures and sound files.
void writeMediaSeeds();
/// Skeleton and texture-atlas XML.
void writeSkeletonSeeds();

} // namespace kite::fuzz
