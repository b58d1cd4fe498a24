// Skeleton and texture-atlas XML (hot update delivers them): each document
// is read as a skeleton and as an atlas; a refusal is a clean
// std::invalid_argument.

#include "kite/editor-support/skeleton/SkeletonData.h"
#include "kite/editor-support/skeleton/SkeletonXmlParser.h"
#include "kite/editor-support/skeleton/TextureAtlasData.h"

#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS ||
        document.RootElement() == nullptr)
        return 0;
    skeleton::SkeletonXmlParser parser;
    try {
        std::unique_ptr<skeleton::SkeletonData> skeleton(parser.parseSkeletonData(document.RootElement()));
    } catch (const std::invalid_argument&) {
    }
    std::unique_ptr<skeleton::TextureAtlasData> atlas(parser.parseTextureAtlasData(document.RootElement(), 1));
    return 0;
}
