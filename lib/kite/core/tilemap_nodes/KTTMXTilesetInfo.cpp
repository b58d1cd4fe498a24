/*
 * Computes where a tile sits in its tileset image; the image size must be set first, since the
 * number of tiles per row is derived from it.
 */
#include "kite/core/tilemap_nodes/KTTMXTilesetInfo.h"

#include "kite/core/tilemap_nodes/KTTMXLayerInfo.h"

#include <cmath>

namespace kite {

KTRect KTTMXTilesetInfo::rectForGID(unsigned int gid)
{
    const unsigned int id = (gid & kKTFlippedMask) - m_uFirstGid;
    // The last tile of a row has no spacing after it, so one spacing is added back. A 272-pixel
    // image with margin 1, spacing 2 and 32-pixel tiles holds 272 / 34 = 8 per row; id 10 is then
    // column 2, row 1, at x 69, y 35.
    const float perRowF = (m_tImageSize.width - float(m_uMargin) * 2 + float(m_uSpacing)) /
                          (m_tTileSize.width + float(m_uSpacing));
    // Sizes come from files: a row count no int holds is no row count.
    const int perRow = (perRowF >= 1 && perRowF < 2.0e9f) ? static_cast<int>(perRowF) : 0;
    unsigned int column = id;
    unsigned int row = 0;
    if (perRow > 0) {
        column = id % unsigned(perRow);
        row = id / unsigned(perRow);
    }
    return KTRect(float(m_uMargin) + float(column) * (m_tTileSize.width + float(m_uSpacing)),
                  float(m_uMargin) + float(row) * (m_tTileSize.height + float(m_uSpacing)), m_tTileSize.width,
                  m_tTileSize.height);
}

} // namespace kite
