// Tile maps from game folders and downloaded packages: the map, inline
// tilesets, layers whose GIDs are base64 text (plain, gzip or zlib), object
// groups and properties. A layer keeps either no tiles or exactly one GID
// per cell.

#include "FuzzSupport.h"

#include "kite/core/objects/KTArray.h"
#include "kite/core/tilemap_nodes/KTTMXLayerInfo.h"
#include "kite/core/tilemap_nodes/KTTMXMapInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace kite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (KTTMXMapInfo* info = KTTMXMapInfo::formatWithXML(text.c_str(), fuzz::scratchFolder().c_str())) {
        KTArray* layers = info->getLayers();
        for (unsigned int i = 0; layers != nullptr && i < layers->count(); ++i) {
            const auto* layer = static_cast<KTTMXLayerInfo*>(layers->objectAtIndex(i));
            if (!layer->m_vTiles.empty() && layer->m_vTiles.size() != ktTMXTileCount(layer->m_tLayerSize))
                std::abort();
        }
    }
    fuzz::endFrame();
    return 0;
}
