#pragma once
// The hand-written part of the draw node's bindings: drawPolygon receives
// one point object where the engine reads an array of `count` points, so
// the count is checked against what was given before the engine sees it.

namespace kite {
class KTDrawNode;
class KTPoint;
struct ktColor4F;
}

namespace kite::glue {

/// The engine's drawPolygon with verts as an array of one point (none for
/// nil). A count above that raises a Lua error naming argument 3; the
/// engine itself refuses fewer than 3 vertices with a log line.
void drawPolygon(KTDrawNode* self, KTPoint* verts, unsigned int count, const ktColor4F& fillColor,
                 float borderWidth, const ktColor4F& borderColor);

} // namespace kite::glue
