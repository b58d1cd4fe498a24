#pragma once
// Four-component vector of the linear-algebra library.

namespace kite {

struct kmMat4;

struct kmVec4 {
    float x;
    float y;
    float z;
    float w;
};

kmVec4* kmVec4Fill(kmVec4* pOut, float x, float y, float z, float w);
/// pOut = pM x pV, with pM column-major; pOut may alias pV.
kmVec4* kmVec4Transform(kmVec4* pOut, const kmVec4* pV, const kmMat4* pM);

} // namespace kite
