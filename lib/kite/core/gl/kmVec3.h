#pragma once
// Three-component vector of the linear-algebra library. Every operation
// writes through pOut, which it also returns; inputs may alias pOut.

namespace kite {

struct kmMat4;

struct kmVec3 {
    float x;
    float y;
    float z;
};

kmVec3* kmVec3Fill(kmVec3* pOut, float x, float y, float z);
kmVec3* kmVec3Assign(kmVec3* pOut, const kmVec3* pIn);
/// pOut = pV1 - pV2.
kmVec3* kmVec3Subtract(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2);
/// pOut = pV1 x pV2 (cross product).
kmVec3* kmVec3Cross(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2);
/// Euclidean length.
float kmVec3Length(const kmVec3* pIn);
/// pIn scaled by 1 / length; a zero vector gives non-finite components.
kmVec3* kmVec3Normalize(kmVec3* pOut, const kmVec3* pIn);
/// (x, y, z, 1) transformed by pM, then x, y and z divided by the resulting w
/// (a perspective divide).
kmVec3* kmVec3Transform(kmVec3* pOut, const kmVec3* pV, const kmMat4* pM);

} // namespace kite
