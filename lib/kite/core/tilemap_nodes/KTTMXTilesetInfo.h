#pragma once
// One tileset of a TMX map: the image its tiles are cut from and how they
// are laid out in it. Sizes in pixels.

#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/KTObject.h"

#include <string>

namespace kite {

class KTTMXTilesetInfo : public KTObject
{
public:
    KTTMXTilesetInfo() = default;

    /// The pixel rectangle of a tile in the image, row 0 at the top; gid's
    /// flip flags are ignored.
    KTRect rectForGID(unsigned int gid);

    std::string m_sName;
    /// GID of the tileset's first tile.
    unsigned int m_uFirstGid = 0;
    KTSize m_tTileSize;
    /// Pixels between tiles.
    unsigned int m_uSpacing = 0;
    /// Pixels around the tile area.
    unsigned int m_uMargin = 0;
    /// Resolved path of the tileset image.
    std::string m_sSourceImage;
    /// Set by the layer that loads the image.
    KTSize m_tImageSize;
};

} // namespace kite
