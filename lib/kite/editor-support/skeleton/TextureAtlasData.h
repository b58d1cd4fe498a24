#pragma once
// One loaded texture-atlas file: the image and its named regions. The key
// order of `regions` (byte-wise by name) numbers the atlas's quads.

#include "kite/editor-support/skeleton/Rectangle.h"

#include <map>
#include <string>

namespace skeleton {

class TextureAtlasData
{
public:
    std::string imagePath;
    std::string name;
    /// Sub-texture name → region, in image pixels divided by the reading scale.
    std::map<std::string, Rectangle> regions;
};

} // namespace skeleton
