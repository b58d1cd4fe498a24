/*
 * Does the three-component vector arithmetic, including moving a point through a matrix. Computed
 * vectors are written by kmVec3Fill, whose arguments are all evaluated before it stores anything,
 * so an input may also be the output.
 */
#include "kite/core/gl/kmVec3.h"

#include "kite/core/gl/kmVec4.h"
#include "kite/core/gl/kmUtility.h"

#include <cmath>

namespace kite {

kmVec3* kmVec3Fill(kmVec3* pOut, float x, float y, float z)
{
    pOut->x = x;
    pOut->y = y;
    pOut->z = z;
    return pOut;
}

kmVec3* kmVec3Assign(kmVec3* pOut, const kmVec3* pIn)
{
    *pOut = *pIn;
    return pOut;
}

kmVec3* kmVec3Subtract(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2)
{
    return kmVec3Fill(pOut, pV1->x - pV2->x, pV1->y - pV2->y, pV1->z - pV2->z);
}

kmVec3* kmVec3Cross(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2)
{
    const kmVec3 a = *pV1;
    const kmVec3 b = *pV2;
    // The x axis (1, 0, 0) crossed with the y axis (0, 1, 0) gives (0, 0, 1); swapping the
    // operands flips the sign.
    return kmVec3Fill(pOut, a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float kmVec3Length(const kmVec3* pIn)
{
    return std::sqrt(kmSQR(pIn->x) + kmSQR(pIn->y) + kmSQR(pIn->z));
}

kmVec3* kmVec3Normalize(kmVec3* pOut, const kmVec3* pIn)
{
    const float inverseLength = 1.0f / kmVec3Length(pIn);
    return kmVec3Fill(pOut, pIn->x * inverseLength, pIn->y * inverseLength,
                      pIn->z * inverseLength);
}

kmVec3* kmVec3Transform(kmVec3* pOut, const kmVec3* pV, const kmMat4* pM)
{
    // A w of 1 makes the matrix's translation count.
    kmVec4 v = {pV->x, pV->y, pV->z, 1.0f};
    kmVec4Transform(&v, &v, pM);
    return kmVec3Fill(pOut, v.x / v.w, v.y / v.w, v.z / v.w);
}

} // namespace kite
