#pragma once
// A growable stack of 4x4 matrices; its current matrix is the last item.

#include "kite/core/gl/kmMat4.h"

namespace kite {

struct kmMat4Stack {
    /// Room in m_pItems, in matrices; grows by 50 and never shrinks.
    int m_nCapacity;
    int m_nItemCount;
    /// The current matrix (inside m_pItems), null while empty.
    kmMat4* m_pTop;
    /// Owned; freed by kmMat4StackRelease.
    kmMat4* m_pItems;
};

/// Room for 30 matrices, empty.
void kmMat4StackInitialize(kmMat4Stack* pStack);
/// Pushes a copy of pItem (which may point into the stack itself).
void kmMat4StackPush(kmMat4Stack* pStack, const kmMat4* pItem);
/// Drops the current matrix; an empty stack stays empty.
void kmMat4StackPop(kmMat4Stack* pStack);
/// Frees the matrices; the stack is empty with no room.
void kmMat4StackRelease(kmMat4Stack* pStack);

} // namespace kite
