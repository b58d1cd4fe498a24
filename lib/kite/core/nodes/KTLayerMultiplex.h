#pragma once
// Holds several layers and shows one of them at a time as its child.

#include "kite/core/nodes/KTLayer.h"

#include <vector>

namespace kite {

class KTArray;

class KTLayerMultiplex : public KTLayer
{
public:
    /// A multiplex without layers.
    static KTLayerMultiplex* create();
    /// The layers up to a null one; the first is shown. Null when the first
    /// is null or init fails.
    static KTLayerMultiplex* create(KTLayer* layer, ...);
    static KTLayerMultiplex* createWithLayer(KTLayer* layer);
    /// The array's layers (KTLayer objects); the first is shown.
    static KTLayerMultiplex* createWithArray(KTArray* arrayOfLayers);

    KTLayerMultiplex() = default;
    /// Releases the layers it holds.
    ~KTLayerMultiplex() override;

    /// Appends a layer (retained) without showing it.
    void addLayer(KTLayer* layer);
    /// Removes the shown layer (with cleanup) and shows layer n. An index past
    /// the end is refused with a log line; an entry let go by
    /// switchToAndReleaseMe shows nothing.
    void switchTo(unsigned int n);
    /// As switchTo, and the list lets go of the layer that was shown.
    void switchToAndReleaseMe(unsigned int n);

    unsigned int getEnabledLayer() const { return m_uEnabledLayer; }
    /// Entries in the list, emptied ones included.
    unsigned int getLayerCount() const { return static_cast<unsigned int>(m_layers.size()); }

private:
    bool initWithLayers(const std::vector<KTLayer*>& layers);
    /// Shows entry n when it holds a layer.
    void show(unsigned int n);

    unsigned int m_uEnabledLayer = 0;
    /// Retained; null for an entry let go by switchToAndReleaseMe.
    std::vector<KTLayer*> m_layers;
};

} // namespace kite
