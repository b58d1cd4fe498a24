/*
 * Fills four-component vectors and multiplies them by a column-major matrix, one matrix row per
 * result component.
 */
#include "kite/core/gl/kmVec4.h"

#include "kite/core/gl/kmMat4.h"

namespace kite {

kmVec4* kmVec4Fill(kmVec4* pOut, float x, float y, float z, float w)
{
    pOut->x = x;
    pOut->y = y;
    pOut->z = z;
    pOut->w = w;
    return pOut;
}

kmVec4* kmVec4Transform(kmVec4* pOut, const kmVec4* pV, const kmMat4* pM)
{
    const float* m = pM->mat;
    // Copied first: pOut may be pV, and each line below needs all four original components.
    const kmVec4 v = *pV;
    pOut->x = m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w;
    pOut->y = m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w;
    pOut->z = m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w;
    pOut->w = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w;
    return pOut;
}

} // namespace kite
