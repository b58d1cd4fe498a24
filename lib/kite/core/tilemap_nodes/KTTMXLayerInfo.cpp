/*
 * Checks a layer size before multiplying it into a tile count, and manages the record's one
 * retained member, a property dictionary made at construction.
 */
#include "kite/core/tilemap_nodes/KTTMXLayerInfo.h"

#include "kite/core/objects/KTDictionary.h"

#include <cmath>

namespace kite {

size_t ktTMXTileCount(const KTSize& layerSize)
{
    const float w = layerSize.width;
    const float h = layerSize.height;
    // The negated range test also refuses NaN, for which each comparison is false.
    if (!(w >= 0 && w <= 65535 && h >= 0 && h <= 65535) || std::floor(w) != w || std::floor(h) != h)
        return 0;
    return size_t(w) * size_t(h);
}

KTTMXLayerInfo::KTTMXLayerInfo() : m_pProperties(new KTDictionary())
{
}

KTTMXLayerInfo::~KTTMXLayerInfo()
{
    if (m_pProperties != nullptr)
        m_pProperties->release();
}

void KTTMXLayerInfo::setProperties(KTDictionary* properties)
{
    ktAssignRetained(m_pProperties, properties);
}

} // namespace kite
