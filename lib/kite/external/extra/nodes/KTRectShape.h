#pragma once
// An axis-aligned rectangle of a size (points) centred on the node's content
// size: outlined, or filled in the line colour.

#include "kite/external/extra/nodes/KTShapeNode.h"

namespace kite {

class KTRectShape : public KTShapeNode
{
public:
    /// Autoreleased, outlined.
    static KTRectShape* create(const KTSize& size);

    KTRectShape() = default;

    const KTSize& getSize() const { return m_tSize; }
    void setSize(const KTSize& size) { m_tSize = size; }
    bool isFill() const { return m_bFill; }
    void setFill(bool fill) { m_bFill = fill; }

protected:
    void drawProc() override;

private:
    KTSize m_tSize;
    bool m_bFill = false;
};

} // namespace kite
