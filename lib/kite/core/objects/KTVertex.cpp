/*
 * Widens a polyline into pairs of vertices, one on each side of every processed point. A first
 * pass offsets each point by half the stroke along a direction chosen from its neighbours, without
 * regard to which side comes first. A second pass then walks the pairs in order and swaps those
 * that would twist the strip, using the line intersection test.
 */
#include "kite/core/objects/KTVertex.h"

#include "kite/core/objects/KTPointExtension.h"

#include <cmath>

namespace kite {

namespace {

constexpr float kSharpTurn = 1.2217305f;   // 70° in radians
constexpr float kStraightish = 2.9670596f; // 170° in radians

// Direction, perpendicular to the strip, of its two sides at points[i].
KTPoint sideDirection(const KTPoint* points, unsigned int i, unsigned int end)
{
    const KTPoint& p1 = points[i];
    if (i == 0)
        return ktpPerp(ktpNormalize(p1 - points[1]));
    if (i == end - 1)
        return ktpPerp(ktpNormalize(points[i - 1] - p1));
    const KTPoint u2 = ktpNormalize(points[i + 1] - p1);
    const KTPoint u0 = ktpNormalize(points[i - 1] - p1);
    // Rounding can push the dot product of two unit vectors past ±1.
    const float angle = std::acos(clampf(ktpDot(u2, u0), -1.f, 1.f));
    // The angle lies between the directions to the two neighbours, so a small one means the line
    // nearly doubles back; the sides then go across the bisector.
    if (angle < kSharpTurn)
        return ktpPerp(ktpNormalize(ktpMidpoint(u2, u0)));
    // For an ordinary corner the sides lie on the bisector itself: neighbours along (1, 0) and (0,
    // 1) give about (0.71, 0.71).
    if (angle < kStraightish)
        return ktpNormalize(ktpMidpoint(u2, u0));
    // Near 180° the two unit vectors almost cancel and their midpoint has no reliable direction,
    // so the line from neighbour to neighbour is used.
    return ktpPerp(ktpNormalize(points[i + 1] - points[i - 1]));
}

} // namespace

void ktVertexLineToPolygon(const KTPoint* points, float stroke, ktVertex2F* vertices,
                           unsigned int offset, unsigned int nuPoints)
{
    const unsigned int end = offset + nuPoints;
    if (end <= 1)
        return;
    const float half = stroke * 0.5f;
    for (unsigned int i = offset; i < end; ++i) {
        const KTPoint& p1 = points[i];
        const KTPoint v = sideDirection(points, i, end) * half;
        vertices[2 * i] = ktVertex2F{p1.x + v.x, p1.y + v.y};
        vertices[2 * i + 1] = ktVertex2F{p1.x - v.x, p1.y - v.y};
    }
    // Where the two sides cross between consecutive points, swap the next pair.
    for (unsigned int i = offset == 0 ? 0 : offset - 1; i + 1 < end; ++i) {
        const ktVertex2F p1 = vertices[2 * i];
        const ktVertex2F p2 = vertices[2 * i + 1];
        const ktVertex2F p3 = vertices[2 * i + 2];
        const ktVertex2F p4 = vertices[2 * i + 3];
        float t = 0;
        if (!ktVertexLineIntersect(p1.x, p1.y, p4.x, p4.y, p2.x, p2.y, p3.x, p3.y, &t)
            || t < 0 || t > 1) {
            // In an untwisted pair of segments p1–p4 and p2–p3 are diagonals and cross between p1
            // and p4. Pair i is already settled here, so only the following pair changes, and the
            // next step compares against the swapped result.
            vertices[2 * i + 2] = p4;
            vertices[2 * i + 3] = p3;
        }
    }
}

bool ktVertexLineIntersect(float Ax, float Ay, float Bx, float By,
                           float Cx, float Cy, float Dx, float Dy, float* t)
{
    if ((Ax == Bx && Ay == By) || (Cx == Dx && Cy == Dy))
        return false;
    // Move A to the origin and turn B onto the positive x axis.
    Bx -= Ax; By -= Ay;
    Cx -= Ax; Cy -= Ay;
    Dx -= Ax; Dy -= Ay;
    const float distAB = std::sqrt(Bx * Bx + By * By);
    const float cosine = Bx / distAB;
    const float sine = By / distAB;
    const float cx = Cx * cosine + Cy * sine;
    const float cy = Cy * cosine - Cx * sine;
    const float dx = Dx * cosine + Dy * sine;
    const float dy = Dy * cosine - Dx * sine;
    if (cy == dy)
        return false;
    // Where C–D cuts the x axis, as a fraction of A–B. A (0, 0), B (4, 0), C (1, −1), D (1, 1)
    // give 1 / 4 = 0.25. Both lines are unbounded, so the value can fall outside 0 to 1.
    const float value = (dx + (cx - dx) * dy / (dy - cy)) / distAB;
    if (t != nullptr)
        *t = value;
    return true;
}

} // namespace kite
