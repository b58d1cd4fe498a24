/*
 * Builds and combines 4x4 float matrices for transforms, cameras and projections. Multiply and
 * inverse work in a local array and copy it to the output last, which is what lets the output be
 * one of the inputs. The look-at view is assembled from the vector functions and from the
 * identity, translation and multiply functions here. No state is kept between calls.
 */
#include "kite/core/gl/kmMat4.h"

#include "kite/core/gl/kmUtility.h"
#include "kite/core/gl/kmVec3.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace kite {

namespace {

constexpr int kSize = 4;

// Element of row r, column c in column-major storage.
float& at(float* m, int r, int c)
{
    return m[c * kSize + r];
}

// Finds the largest magnitude among rows and columns that hold no pivot yet;
// on ties the last one examined wins. False when that largest value is 0
// (or nothing but NaN is left): the matrix is singular.
bool findPivot(float* m, const bool* used, int* pivotRow, int* pivotColumn)
{
    float largest = 0.0f;
    for (int r = 0; r < kSize; ++r) {
        if (used[r])
            continue;
        for (int c = 0; c < kSize; ++c) {
            // Written as a negated >= so that NaN is skipped too, since comparing with NaN is
            // false. Equality passes, so even a first candidate of 0 sets the pivot position.
            if (used[c] || !(std::fabs(at(m, r, c)) >= largest))
                continue;
            largest = std::fabs(at(m, r, c));
            *pivotRow = r;
            *pivotColumn = c;
        }
    }
    return largest != 0.0f;
}

} // namespace

kmMat4* kmMat4Identity(kmMat4* pOut)
{
    memset(pOut->mat, 0, sizeof pOut->mat);
    pOut->mat[0] = pOut->mat[5] = pOut->mat[10] = pOut->mat[15] = 1.0f;
    return pOut;
}

kmMat4* kmMat4Assign(kmMat4* pOut, const kmMat4* pIn)
{
    if (pOut != pIn)
        memcpy(pOut->mat, pIn->mat, sizeof pOut->mat);
    return pOut;
}

// Unrolled: this runs once per node per frame.
kmMat4* kmMat4Multiply(kmMat4* pOut, const kmMat4* pM1, const kmMat4* pM2)
{
    const float* a = pM1->mat;
    const float* b = pM2->mat;
    // Collected locally because pOut may be pM1 or pM2: writing straight to it would overwrite
    // elements that later lines still read.
    float m[16];
    m[0] = a[0] * b[0] + a[4] * b[1] + a[8] * b[2] + a[12] * b[3];
    m[1] = a[1] * b[0] + a[5] * b[1] + a[9] * b[2] + a[13] * b[3];
    m[2] = a[2] * b[0] + a[6] * b[1] + a[10] * b[2] + a[14] * b[3];
    m[3] = a[3] * b[0] + a[7] * b[1] + a[11] * b[2] + a[15] * b[3];
    m[4] = a[0] * b[4] + a[4] * b[5] + a[8] * b[6] + a[12] * b[7];
    m[5] = a[1] * b[4] + a[5] * b[5] + a[9] * b[6] + a[13] * b[7];
    m[6] = a[2] * b[4] + a[6] * b[5] + a[10] * b[6] + a[14] * b[7];
    m[7] = a[3] * b[4] + a[7] * b[5] + a[11] * b[6] + a[15] * b[7];
    m[8] = a[0] * b[8] + a[4] * b[9] + a[8] * b[10] + a[12] * b[11];
    m[9] = a[1] * b[8] + a[5] * b[9] + a[9] * b[10] + a[13] * b[11];
    m[10] = a[2] * b[8] + a[6] * b[9] + a[10] * b[10] + a[14] * b[11];
    m[11] = a[3] * b[8] + a[7] * b[9] + a[11] * b[10] + a[15] * b[11];
    // With translations of x = 5 in pM1 and x = 3 in pM2, this gives 1 * 3 + 0 + 0 + 5 * 1 = 8.
    m[12] = a[0] * b[12] + a[4] * b[13] + a[8] * b[14] + a[12] * b[15];
    m[13] = a[1] * b[12] + a[5] * b[13] + a[9] * b[14] + a[13] * b[15];
    m[14] = a[2] * b[12] + a[6] * b[13] + a[10] * b[14] + a[14] * b[15];
    m[15] = a[3] * b[12] + a[7] * b[13] + a[11] * b[14] + a[15] * b[15];
    memcpy(pOut->mat, m, sizeof m);
    return pOut;
}

kmMat4* kmMat4Translation(kmMat4* pOut, float x, float y, float z)
{
    kmMat4Identity(pOut);
    pOut->mat[12] = x;
    pOut->mat[13] = y;
    pOut->mat[14] = z;
    return pOut;
}

// In-place Gauss-Jordan: each step picks the pivot, moves it onto the
// diagonal by a row swap, scales its row and clears its column. The row swaps
// amount to column swaps of the inverse, undone in reverse at the end.
kmMat4* kmMat4Inverse(kmMat4* pOut, const kmMat4* pM)
{
    float m[16];
    memcpy(m, pM->mat, sizeof m);
    bool used[kSize] = {};
    int swappedRow[kSize];
    int swappedColumn[kSize];
    for (int step = 0; step < kSize; ++step) {
        int row = 0;
        int column = 0;
        if (!findPivot(m, used, &row, &column))
            return nullptr;
        // After the swap below the pivot's row has the same index as its column, so one flag array
        // covers both rows and columns.
        used[column] = true;
        if (row != column) {
            for (int c = 0; c < kSize; ++c)
                std::swap(at(m, row, c), at(m, column, c));
        }
        swappedRow[step] = row;
        swappedColumn[step] = column;
        const float inversePivot = 1.0f / at(m, column, column);
        // The inverse grows in the same 16 floats. Putting 1 here before the scaling leaves 1 /
        // pivot in this slot: for a pivot of 4 it becomes 1 * 0.25. The pivot must be read before
        // this line.
        at(m, column, column) = 1.0f;
        for (int c = 0; c < kSize; ++c)
            at(m, column, c) *= inversePivot;
        for (int r = 0; r < kSize; ++r) {
            if (r == column)
                continue;
            // Saved before the slot is cleared, because the loop subtracts into that slot as well.
            // With a factor of 2 and a former pivot of 4 it ends as 0 - 0.25 * 2 = -0.5.
            const float factor = at(m, r, column);
            at(m, r, column) = 0.0f;
            for (int c = 0; c < kSize; ++c)
                at(m, r, c) -= at(m, column, c) * factor;
        }
    }
    // Later swaps acted on rows already moved by earlier ones, so undoing them in any other order
    // could leave columns misplaced.
    for (int step = kSize - 1; step >= 0; --step) {
        if (swappedRow[step] == swappedColumn[step])
            continue;
        for (int r = 0; r < kSize; ++r)
            std::swap(at(m, r, swappedRow[step]), at(m, r, swappedColumn[step]));
    }
    memcpy(pOut->mat, m, sizeof m);
    return pOut;
}

kmMat4* kmMat4PerspectiveProjection(kmMat4* pOut, float fovY, float aspect, float zNear,
                                    float zFar)
{
    const float halfAngle = kmDegreesToRadians(fovY / 2.0f);
    const float depth = zFar - zNear;
    const float sine = std::sin(halfAngle);
    // Tested before pOut is first written, which keeps it untouched on failure.
    if (depth == 0.0f || sine == 0.0f || aspect == 0.0f)
        return nullptr;
    const float cotangent = std::cos(halfAngle) / sine;
    memset(pOut->mat, 0, sizeof pOut->mat);
    pOut->mat[0] = cotangent / aspect;
    pOut->mat[5] = cotangent;
    // With zNear 1 and zFar 3 this is -2 and mat[14] is -3. A point at z = -1 gets 2 - 3 = -1 over
    // w = 1, so -1; one at z = -3 gets 6 - 3 = 3 over w = 3, so 1.
    pOut->mat[10] = -(zFar + zNear) / depth;
    // Copies -z into w, so the later divide by w shrinks distant points.
    pOut->mat[11] = -1.0f;
    pOut->mat[14] = -2.0f * zNear * zFar / depth;
    return pOut;
}

kmMat4* kmMat4OrthographicProjection(kmMat4* pOut, float left, float right, float bottom,
                                     float top, float nearVal, float farVal)
{
    memset(pOut->mat, 0, sizeof pOut->mat);
    // For left 0 and right 480 the scale is 2 / 480 and mat[12] is -1, so x = 0 maps to -1 and x =
    // 480 to 1. Each pair of bounds must differ, as the difference is a divisor.
    pOut->mat[0] = 2.0f / (right - left);
    pOut->mat[5] = 2.0f / (top - bottom);
    pOut->mat[10] = -2.0f / (farVal - nearVal);
    pOut->mat[12] = -(right + left) / (right - left);
    pOut->mat[13] = -(top + bottom) / (top - bottom);
    pOut->mat[14] = -(farVal + nearVal) / (farVal - nearVal);
    pOut->mat[15] = 1.0f;
    return pOut;
}

// pEye and pCenter must differ and pUp must not be parallel to the line between them; otherwise a
// zero vector is normalised and the matrix is not finite.
kmMat4* kmMat4LookAt(kmMat4* pOut, const kmVec3* pEye, const kmVec3* pCenter,
                     const kmVec3* pUp)
{
    kmVec3 forward;
    kmVec3Normalize(&forward, kmVec3Subtract(&forward, pCenter, pEye));
    kmVec3 up;
    kmVec3Normalize(&up, pUp);
    kmVec3 side;
    kmVec3Normalize(&side, kmVec3Cross(&side, &forward, &up));
    // Replaces the caller's up with one exactly perpendicular to the other two axes. Both operands
    // are perpendicular unit vectors, so the result needs no normalising.
    kmVec3Cross(&up, &side, &forward);

    kmMat4 rotation;
    kmMat4Identity(&rotation);
    float* r = rotation.mat;
    // The axes fill rows, not columns (indices 0, 4 and 8 are row 0), so multiplying takes the dot
    // product with each axis. Forward is negated because the view looks down negative z.
    r[0] = side.x;
    r[4] = side.y;
    r[8] = side.z;
    r[1] = up.x;
    r[5] = up.y;
    r[9] = up.z;
    r[2] = -forward.x;
    r[6] = -forward.y;
    r[10] = -forward.z;

    kmMat4 translation;
    kmMat4Translation(&translation, -pEye->x, -pEye->y, -pEye->z);
    // The translation acts first: it moves the eye to the origin, about which the rotation then
    // turns.
    return kmMat4Multiply(pOut, &rotation, &translation);
}

} // namespace kite
