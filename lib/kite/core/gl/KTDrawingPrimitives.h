#pragma once
// Immediate drawing of untextured points, lines, rectangles, polygons and
// circles in the current model-view matrix, with one shared uniform-colour
// program ("ShaderPosition_uColor", taken on first use). Meant for debug
// drawing, simple shapes and the stencil of the clipping node; every call is
// one GL draw of vertices passed from client memory. Geometry is in points,
// colours are floats 0-1. GL thread only.

#include "kite/core/objects/ktTypes.h"

namespace kite {

class KTPoint;

/// Takes (and retains) the program and looks its uniforms up, once.
void ktDrawInit();
/// Releases the program; the next drawing call takes it again (the director
/// calls this when it purges itself).
void ktDrawFree();

/// The colour of points, lines, rectangles, polygon outlines and circles.
void ktDrawColor4F(float r, float g, float b, float a);

void ktDrawPoint(const KTPoint& point);
void ktDrawLine(const KTPoint& origin, const KTPoint& destination);
/// The outline of the axis-aligned rectangle between two corners.
void ktDrawRect(const KTPoint& origin, const KTPoint& destination);
/// The filled rectangle between two corners, in `color` (the current colour
/// is not changed).
void ktDrawSolidRect(const KTPoint& origin, const KTPoint& destination, const ktColor4F& color);
/// A line loop when closePolygon, else a line strip, through count vertices.
void ktDrawPoly(const KTPoint* vertices, unsigned int count, bool closePolygon);
/// A triangle fan through count vertices (a convex polygon), in `color`.
void ktDrawSolidPoly(const KTPoint* vertices, unsigned int count, const ktColor4F& color);
/// segments + 1 points on the ellipse of radius x scale around center from
/// `angle` (radians) round to the same point again, plus the centre when
/// drawLineToCenter; a fan when filled, else a line strip.
void ktDrawCircle(const KTPoint& center, float radius, float angle, unsigned int segments,
                  bool drawLineToCenter, float scaleX, float scaleY, bool filled);

} // namespace kite
