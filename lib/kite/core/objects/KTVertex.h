#pragma once
// Turning a polyline into a triangle strip of a given width (used by the
// motion streak).

namespace kite {

class KTPoint;

/// One output vertex of the strip.
struct ktVertex2F {
    float x;
    float y;
};

/// Writes vertices[2i] and vertices[2i + 1], the two sides of the strip at
/// points[i], for i from offset to offset + nuPoints - 1 (earlier points are
/// read but kept), then untwists the strip from the segment before offset.
/// points holds offset + nuPoints entries, vertices twice as many; stroke is
/// the strip's full width. Nothing is written for fewer than two points.
void ktVertexLineToPolygon(const KTPoint* points, float stroke, ktVertex2F* vertices,
                           unsigned int offset, unsigned int nuPoints);

/// Whether the line A–B meets the line C–D; t receives the crossing's
/// parameter along A→B. A = B, C = D or parallel lines give false.
bool ktVertexLineIntersect(float Ax, float Ay, float Bx, float By,
                           float Cx, float Cy, float Dx, float Dy, float* t);

} // namespace kite
