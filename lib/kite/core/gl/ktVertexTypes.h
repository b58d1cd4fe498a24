#pragma once
// The vertex records of batched drawing. A quad is the unit of every atlas
// (sprite batches, atlas and bitmap-font labels, particle batches, tile maps):
// four vertices uploaded as they lie in memory, so the layouts are fixed.

#include "kite/core/objects/KTVertex.h"
#include "kite/core/objects/ktTypes.h"

namespace kite {

/// A position in 3D (points; z is the vertex z of the node).
struct ktVertex3F {
    float x;
    float y;
    float z;
};

/// Texture coordinates, 0 to 1 across the GL texture.
struct ktTex2F {
    float u;
    float v;
};

/// Position, colour and texture coordinates of one vertex: 24 bytes.
struct ktV3F_C4B_T2F {
    ktVertex3F vertices;
    ktColor4B colors;
    ktTex2F texCoords;
};

/// The four vertices of a textured quad: 96 bytes.
struct ktV3F_C4B_T2F_Quad {
    ktV3F_C4B_T2F tl;
    ktV3F_C4B_T2F bl;
    ktV3F_C4B_T2F tr;
    ktV3F_C4B_T2F br;
};

/// A 2D vertex of the draw node, the progress timer: 20 bytes.
struct ktV2F_C4B_T2F {
    ktVertex2F vertices;
    ktColor4B colors;
    ktTex2F texCoords;
};

/// The corners of one grid tile: bottom-left, bottom-right, top-left, top-right.
struct ktQuad3 {
    ktVertex3F bl;
    ktVertex3F br;
    ktVertex3F tl;
    ktVertex3F tr;
};

static_assert(sizeof(ktV2F_C4B_T2F) == 20, "vertex layout is uploaded as is");
static_assert(sizeof(ktV3F_C4B_T2F) == 24, "vertex layout is uploaded as is");
static_assert(sizeof(ktV3F_C4B_T2F_Quad) == 96, "quad layout is uploaded as is");

} // namespace kite
