#pragma once
// One collision contour of a display and its vertices as last transformed.

#include "kite/core/objects/KTObject.h"

namespace kite {
class KTArray;
}

namespace kite::extension {

class KTContourData;

class KTColliderBody : public KTObject
{
public:
    /// Retains contour; the calculated list starts empty.
    explicit KTColliderBody(KTContourData* contour);
    ~KTColliderBody() override;

    /// One KTContourVertex2 per contour vertex, in contour order.
    virtual KTArray* getCalculatedVertexList() { return m_pCalculatedVertexList; }
    KTContourData* getContourData() const { return m_pContourData; }

private:
    KTArray* m_pCalculatedVertexList;
    KTContourData* m_pContourData;
};

} // namespace kite::extension
