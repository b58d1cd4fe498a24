#pragma once
// Clips its content to a rectangle with the scissor test. Nested region
// nodes clip to the intersection of their rectangles, and leaving an inner
// one gives the outer one its scissor back. GL thread only.

#include "kite/core/nodes/KTNode.h"

namespace kite {

class KTClippingRegionNode : public KTNode
{
public:
    /// Autoreleased, with an empty region.
    static KTClippingRegionNode* create();
    /// Autoreleased, clipping to the rectangle.
    static KTClippingRegionNode* create(const KTRect& clippingRegion);

    /// The region, in the node's own points.
    KTRect getClippingRegion() const { return m_tClippingRegion; }
    /// Also the node's content size.
    void setClippingRegion(const KTRect& clippingRegion);
    bool isClippingEnabled() const { return m_bClippingEnabled; }
    void setClippingEnabled(bool enabled) { m_bClippingEnabled = enabled; }

    void visit() override;

private:
    KTRect m_tClippingRegion;
    bool m_bClippingEnabled = true;
};

} // namespace kite
