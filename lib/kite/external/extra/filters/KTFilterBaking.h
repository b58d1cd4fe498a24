#pragma once
// Baking nodes into a texture of their own, as the filters need it: the
// rotated-frame sprite, each pass of a filter chain and the mask filter draw
// off screen and keep the pixels read back. Main thread, with a GL context.

#include <initializer_list>

namespace kite {
class KTNode;
class KTRenderTexture;
class KTSize;
class KTTexture2D;
}

namespace kite::extension {

/// An autoreleased RGBA8888 render target of the size (points, each side
/// truncated to an integer); null, with a log line, when a side is not a
/// whole point at least or too large for a texture.
KTRenderTexture* ktFilterBakeTarget(const KTSize& size);

/// Clears the target to transparent, visits the nodes into it in order and
/// reads it back (top row first) into a new autoreleased texture; null,
/// with a log line, when the pixels cannot be read or uploaded.
KTTexture2D* ktFilterBake(KTRenderTexture* target, std::initializer_list<KTNode*> nodes);

} // namespace kite::extension
