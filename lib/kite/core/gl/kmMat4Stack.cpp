#include "kite/core/gl/kmMat4Stack.h"

#include <algorithm>

namespace kite {

namespace {
constexpr int kInitialCapacity = 30;
constexpr int kCapacityIncrement = 50;
} // namespace

void kmMat4StackInitialize(kmMat4Stack* pStack)
{
    pStack->m_pItems = new kmMat4[kInitialCapacity];
    pStack->m_nCapacity = kInitialCapacity;
    pStack->m_nItemCount = 0;
    pStack->m_pTop = nullptr;
}

// Grows right after the push that fills the array, so there is always room
// for the next push.
void kmMat4StackPush(kmMat4Stack* pStack, const kmMat4* pItem)
{
    pStack->m_pItems[pStack->m_nItemCount] = *pItem;
    pStack->m_pTop = &pStack->m_pItems[pStack->m_nItemCount];
    ++pStack->m_nItemCount;
    if (pStack->m_nItemCount < pStack->m_nCapacity)
        return;
    pStack->m_nCapacity += kCapacityIncrement;
    kmMat4* items = new kmMat4[pStack->m_nCapacity];
    std::copy(pStack->m_pItems, pStack->m_pItems + pStack->m_nItemCount, items);
    delete[] pStack->m_pItems;
    pStack->m_pItems = items;
    pStack->m_pTop = &items[pStack->m_nItemCount - 1];
}

// Unbalanced pops are a caller's fault; refusing the one past empty keeps
// m_pTop from pointing before the array.
void kmMat4StackPop(kmMat4Stack* pStack)
{
    if (pStack->m_nItemCount <= 0)
        return;
    --pStack->m_nItemCount;
    pStack->m_pTop =
        pStack->m_nItemCount > 0 ? &pStack->m_pItems[pStack->m_nItemCount - 1] : nullptr;
}

void kmMat4StackRelease(kmMat4Stack* pStack)
{
    delete[] pStack->m_pItems;
    pStack->m_pItems = nullptr;
    pStack->m_nCapacity = 0;
    pStack->m_nItemCount = 0;
    pStack->m_pTop = nullptr;
}

} // namespace kite
