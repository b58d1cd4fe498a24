#pragma once
// The stable order in which siblings are drawn (z-order, then order of
// arrival), for node lists kept beside a node's own children.

namespace kite {

class KTArray;

/// Insertion sort of an array of KTNode in draw order, in place.
void ktSortNodesByDrawOrder(KTArray* nodes);

} // namespace kite
