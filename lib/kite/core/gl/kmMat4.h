#pragma once
// 4x4 matrix of the linear-algebra library: 16 floats in column-major order
// (row r, column c at index 4c + r), the layout glUniformMatrix4fv takes
// without transposing. Translation sits in indices 12, 13 and 14.
// Every operation writes through pOut and returns it; inputs may alias pOut.
// Operations that can fail return null and leave pOut untouched.

namespace kite {

struct kmVec3;

struct kmMat4 {
    float mat[16];
};

kmMat4* kmMat4Identity(kmMat4* pOut);
kmMat4* kmMat4Assign(kmMat4* pOut, const kmMat4* pIn);
/// pOut = pM1 x pM2: pM2 is applied first to a column vector, then pM1.
kmMat4* kmMat4Multiply(kmMat4* pOut, const kmMat4* pM1, const kmMat4* pM2);
kmMat4* kmMat4Translation(kmMat4* pOut, float x, float y, float z);
/// Gauss-Jordan elimination with full pivoting; null for a singular matrix.
kmMat4* kmMat4Inverse(kmMat4* pOut, const kmMat4* pM);
/// fovY in degrees; null when aspect is 0, zFar equals zNear or the half
/// angle has a zero sine.
kmMat4* kmMat4PerspectiveProjection(kmMat4* pOut, float fovY, float aspect, float zNear,
                                    float zFar);
kmMat4* kmMat4OrthographicProjection(kmMat4* pOut, float left, float right, float bottom,
                                     float top, float nearVal, float farVal);
/// View matrix of a camera at pEye looking at pCenter with pUp as up.
kmMat4* kmMat4LookAt(kmMat4* pOut, const kmVec3* pEye, const kmVec3* pCenter,
                     const kmVec3* pUp);

} // namespace kite
