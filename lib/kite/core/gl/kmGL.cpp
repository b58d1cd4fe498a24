/*
 * Keeps modelview, projection and texture matrix stacks in the manner of fixed-function GL and
 * applies each operation to the top of the selected one. The stacks are built on first use, and
 * kmGLFreeAll returns to the unbuilt state, so a later call starts afresh. All functions share
 * g_layer without a lock, so they must not run concurrently.
 */
#include "kite/core/gl/kmGL.h"

#include "kite/core/gl/kmMat4.h"
#include "kite/core/gl/kmMat4Stack.h"
#include "kite/core/platform/ios/KTCommon.h"

namespace kite {

namespace {

struct MatrixLayer {
    kmMat4Stack modelview;
    kmMat4Stack projection;
    kmMat4Stack texture;
    // Points at one of the three stacks above, not at a matrix, so it stays valid when a stack's
    // storage moves.
    kmMat4Stack* current = nullptr;
    bool initialized = false;
};

MatrixLayer g_layer;

void lazyInitialize()
{
    if (g_layer.initialized)
        return;
    kmMat4Stack* stacks[] = {&g_layer.modelview, &g_layer.projection, &g_layer.texture};
    kmMat4 identity;
    kmMat4Identity(&identity);
    for (kmMat4Stack* stack : stacks) {
        kmMat4StackInitialize(stack);
        // The identity at the bottom gives each stack a top matrix from the start; kmGLPopMatrix
        // never removes it.
        kmMat4StackPush(stack, &identity);
    }
    g_layer.current = &g_layer.modelview;
    g_layer.initialized = true;
}

// The stack a mode names, or null for an unknown mode.
kmMat4Stack* stackForMode(unsigned int mode)
{
    switch (mode) {
    case KM_GL_MODELVIEW:
        return &g_layer.modelview;
    case KM_GL_PROJECTION:
        return &g_layer.projection;
    case KM_GL_TEXTURE:
        return &g_layer.texture;
    default:
        return nullptr;
    }
}

kmMat4* currentMatrix()
{
    lazyInitialize();
    return g_layer.current->m_pTop;
}

} // namespace

void kmGLMatrixMode(unsigned int mode)
{
    lazyInitialize();
    // An unknown mode leaves the selection unchanged.
    if (kmMat4Stack* stack = stackForMode(mode))
        g_layer.current = stack;
}

void kmGLPushMatrix()
{
    // The push may move the array, so the current matrix is copied first.
    const kmMat4 top = *currentMatrix();
    kmMat4StackPush(g_layer.current, &top);
}

// Before the layer exists there is nothing above a bottom matrix to pop.
void kmGLPopMatrix()
{
    if (!g_layer.initialized)
        return;
    if (g_layer.current->m_nItemCount <= 1) {
        KTLog("kmGLPopMatrix: unbalanced pop refused, the bottom matrix stays");
        return;
    }
    kmMat4StackPop(g_layer.current);
}

void kmGLLoadIdentity()
{
    kmMat4Identity(currentMatrix());
}

void kmGLMultMatrix(const kmMat4* pIn)
{
    kmMat4* current = currentMatrix();
    // The result overwrites the left factor, so kmMat4Multiply must cope with an output that is
    // also an input.
    kmMat4Multiply(current, current, pIn);
}

void kmGLTranslatef(float x, float y, float z)
{
    kmMat4 translation;
    kmMat4Translation(&translation, x, y, z);
    kmGLMultMatrix(&translation);
}

void kmGLGetMatrix(unsigned int mode, kmMat4* pOut)
{
    // For an unknown mode pOut is left untouched.
    if (const kmMat4* current = kmGLCurrentMatrix(mode))
        kmMat4Assign(pOut, current);
}

const kmMat4* kmGLCurrentMatrix(unsigned int mode)
{
    lazyInitialize();
    const kmMat4Stack* stack = stackForMode(mode);
    // This points into the stack itself, so a later push, which may move the storage, can
    // invalidate it.
    return stack != nullptr ? stack->m_pTop : nullptr;
}

void kmGLFreeAll()
{
    if (g_layer.initialized) {
        kmMat4StackRelease(&g_layer.modelview);
        kmMat4StackRelease(&g_layer.projection);
        kmMat4StackRelease(&g_layer.texture);
    }
    g_layer.current = nullptr;
    g_layer.initialized = false;
}

} // namespace kite
