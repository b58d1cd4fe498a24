#pragma once
// One collision contour of a texture frame: its vertices in outline order.

#include "kite/core/objects/KTArray.h"

namespace kite {
class KTPoint;
}

namespace kite::extension {

class KTContourData : public KTObject
{
public:
    KTContourData() = default;

    /// Empties vertices; always true.
    virtual bool init();
    /// Appends a new KTContourVertex2 at the point.
    virtual void addVertex(const KTPoint& vertex);

    /// Retains its KTContourVertex2.
    KTArray vertices;
};

} // namespace kite::extension
