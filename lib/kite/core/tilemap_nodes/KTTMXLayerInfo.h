#pragma once
// One tile layer of a TMX map as parsed: its name, size, look and tiles.
// The public m_ fields are the script interface's variables.

#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/KTObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kite {

class KTDictionary;

/// Flip flags in the top bits of a GID.
constexpr uint32_t kKTTMXTileHorizontalFlag = 0x80000000u;
constexpr uint32_t kKTTMXTileVerticalFlag = 0x40000000u;
constexpr uint32_t kKTTMXTileDiagonalFlag = 0x20000000u;
constexpr uint32_t kKTFlipedAll = 0xE0000000u;
/// A GID without its flip flags.
constexpr uint32_t kKTFlippedMask = 0x1FFFFFFFu;

/// The number of tiles of a layer size: width × height when both are whole
/// numbers from 0 to 65535, else 0 (sizes come from files and scripts).
size_t ktTMXTileCount(const KTSize& layerSize);

class KTTMXLayerInfo : public KTObject
{
public:
    KTTMXLayerInfo();
    ~KTTMXLayerInfo() override;

    virtual KTDictionary* getProperties() { return m_pProperties; }
    /// Retained.
    virtual void setProperties(KTDictionary* properties);

    std::string m_sName;
    /// Tiles.
    KTSize m_tLayerSize;
    bool m_bVisible = true;
    /// 0-255.
    unsigned char m_cOpacity = 255;
    /// Whether the record still holds its tiles (a layer node takes them over).
    bool m_bOwnTiles = true;
    unsigned int m_uMinGID = 100000;
    unsigned int m_uMaxGID = 0;
    /// As written in the file, in tiles.
    KTPoint m_tOffset;

    /// GIDs (flags included), row by row from the top row: exactly
    /// ktTMXTileCount(m_tLayerSize) of them, or none when the data was
    /// missing, undecodable or short.
    std::vector<uint32_t> m_vTiles;

private:
    /// Retained; property name → KTString.
    KTDictionary* m_pProperties = nullptr;
};

} // namespace kite
