#pragma once
// Small numeric helpers shared by textures and render targets.

namespace kite {

/// The smallest power of two ≥ x: exact for 1 ≤ x ≤ 2^32; ktNextPOT(0) is 0.
unsigned long ktNextPOT(unsigned long x);

} // namespace kite
