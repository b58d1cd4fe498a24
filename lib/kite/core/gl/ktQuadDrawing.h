#pragma once
// Drawing runs of quads (ktV3F_C4B_T2F_Quad) from a vertex buffer with
// 16-bit indices. Indices reach 65536 vertices, so one glDrawElements draws
// at most kKTMaxQuadsPerDraw quads; longer runs are drawn in chunks, the
// vertex attributes re-pointed at each chunk's first quad over one index
// buffer of kKTMaxQuadsPerDraw quads. Texture atlases and quad particle
// systems draw through here. GL thread only.

#include "kite/host/OpenGLES.h"

namespace kite {

/// Quads whose vertices 16-bit indices address.
constexpr unsigned int kKTMaxQuadsPerDraw = 65536 / 4;

/// Quad i gets the triangles (4i, 4i+1, 4i+2) and (4i+3, 4i+2, 4i+1), i.e.
/// (top-left, bottom-left, top-right) and (bottom-right, top-right,
/// bottom-left), for i below count; the numbers wrap every
/// kKTMaxQuadsPerDraw quads, as each chunk starts again at vertex 0.
void ktFillQuadIndices(GLushort* indices, unsigned int count);

/// Quads of a buffer of capacity quads that the index buffer must cover.
unsigned int ktQuadIndexCount(unsigned int capacity);

/// Generates a vertex array object and its two buffers (vbo[0] vertices,
/// GL_DYNAMIC_DRAW; vbo[1] indices) for capacity quads, uploads the quads
/// (may be null) and their indices (ktFillQuadIndices) and points the
/// attributes at quad 0. Leaves nothing bound.
void ktCreateQuadBuffers(GLuint* vao, GLuint vbo[2], const void* quads, const GLushort* indices,
                         unsigned int capacity);

/// Points the position, colour and texture-coordinate attributes at the
/// bound array buffer, starting at quad firstQuad.
void ktPointQuadAttributes(unsigned int firstQuad);

/// Draws n quads from quad start with the vertex array object vao bound
/// (its element buffer made by ktFillQuadIndices, its attributes at quad 0,
/// its vertex buffer vbo). Adds one to g_uNumberOfDraws per draw call.
/// Leaves the vao bound with its attributes at quad 0.
void ktDrawQuads(GLuint vao, GLuint vbo, unsigned int start, unsigned int n);

} // namespace kite
