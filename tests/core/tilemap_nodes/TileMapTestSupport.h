#pragma once
// Writers of TMX maps for the tile-map tests: layers whose GIDs are base64
// text (plain, gzip or zlib), tilesets inline or in TSX files, and a tileset
// image of solid-colour tiles.

#include "core/sprite_nodes/SpriteTestSupport.h"
#include "support/DataEncoders.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kite::test {

struct TmxLayer {
    TmxLayer(std::string layerName, int w, int h, std::vector<uint32_t> layerGids, std::string compressionName = "",
             std::string extraAttributes = "", std::string propertyElements = "")
        : name(std::move(layerName)), width(w), height(h), gids(std::move(layerGids)),
          compression(std::move(compressionName)), attributes(std::move(extraAttributes)),
          properties(std::move(propertyElements))
    {
    }

    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> gids;
    /// "" (plain base64), "gzip" or "zlib".
    std::string compression;
    /// Extra attributes of the layer element (visible, opacity, x, y...).
    std::string attributes;
    /// <property> elements of the layer.
    std::string properties;
};

/// Little-endian GIDs as the data element's base64 text.
inline std::string layerData(const std::vector<uint32_t>& gids, const std::string& compression)
{
    std::vector<unsigned char> bytes;
    for (uint32_t gid : gids)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<unsigned char>(gid >> shift));
    if (!compression.empty())
        bytes = deflateBytes(bytes, compression == "gzip");
    return base64Encode(bytes);
}

inline std::string layerXml(const TmxLayer& layer)
{
    std::string xml = "<layer name=\"" + layer.name + "\" width=\"" + std::to_string(layer.width) +
                      "\" height=\"" + std::to_string(layer.height) + "\" " + layer.attributes + ">";
    if (!layer.properties.empty())
        xml += "<properties>" + layer.properties + "</properties>";
    xml += "<data encoding=\"base64\"";
    if (!layer.compression.empty())
        xml += " compression=\"" + layer.compression + "\"";
    return xml + ">\n   " + layerData(layer.gids, layer.compression) + "\n  </data></layer>\n";
}

inline std::string property(const std::string& name, const std::string& value)
{
    return "<property name=\"" + name + "\" value=\"" + value + "\"/>";
}

/// An inline tileset of 8 x 8 tiles cut from a 16 x 16 image (four tiles).
inline std::string tilesetXml(unsigned int firstGid, const std::string& image, int tileSize = 8, int imageSize = 16)
{
    return "<tileset firstgid=\"" + std::to_string(firstGid) + "\" name=\"tiles\" tilewidth=\"" +
           std::to_string(tileSize) + "\" tileheight=\"" + std::to_string(tileSize) + "\"><image source=\"" + image +
           "\" width=\"" + std::to_string(imageSize) + "\" height=\"" + std::to_string(imageSize) + "\"/></tileset>\n";
}

inline std::string mapXml(const std::string& orientation, int width, int height, int tileWidth, int tileHeight,
                          const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"" + orientation +
           "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" tilewidth=\"" +
           std::to_string(tileWidth) + "\" tileheight=\"" + std::to_string(tileHeight) + "\">\n" + body + "</map>\n";
}

constexpr RGBA kTileColours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};

/// The 16 x 16 tileset image: GID first + 0..3 are red, green, blue, yellow
/// (left to right, top row first).
inline Pixels tilesetPixels()
{
    return makePixels(16, 16, [](int x, int y) { return kTileColours[(y / 8) * 2 + x / 8]; });
}

/// An 18-byte header, then the ID field, colour map and body as given.
inline Bytes tgaFile(unsigned char type, int width, int height, unsigned char depth, unsigned char descriptor, const Bytes& body,
          const Bytes& id = {}, const Bytes& colourMap = {}, unsigned char mapEntryBits = 24)
{
    Bytes file(18, 0);
    file[0] = static_cast<unsigned char>(id.size());
    file[1] = colourMap.empty() ? 0 : 1;
    file[2] = type;
    const unsigned int entries = colourMap.empty() ? 0 : unsigned(colourMap.size() / ((mapEntryBits + 7) / 8));
    file[5] = static_cast<unsigned char>(entries);
    file[6] = static_cast<unsigned char>(entries >> 8);
    file[7] = colourMap.empty() ? 0 : mapEntryBits;
    file[12] = static_cast<unsigned char>(width);
    file[13] = static_cast<unsigned char>(width >> 8);
    file[14] = static_cast<unsigned char>(height);
    file[15] = static_cast<unsigned char>(height >> 8);
    file[16] = depth;
    file[17] = descriptor;
    file.insert(file.end(), id.begin(), id.end());
    file.insert(file.end(), colourMap.begin(), colourMap.end());
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

} // namespace kite::test
