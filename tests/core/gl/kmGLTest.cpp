/*
 * Exercises the process-wide matrix stacks, one each for projection, model-view and texture,
 * through the GL-style calls. A call changes the top of whichever stack kmGLMatrixMode last
 * selected, and the tests read the result back by mode, so they can also see that the other stacks
 * stayed as they were. Nearly all the matrices are translations, since their products simply add
 * up and can be checked by eye.
 */
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/gl/kmMat4.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

// The matrix layer is process-wide: every test starts from freed stacks.
class kmGLTest : public ::testing::Test {
protected:
    void SetUp() override { kmGLFreeAll(); }
    void TearDown() override { kmGLFreeAll(); }

    // The output is filled with a recognisable translation first, so a mode that writes nothing
    // returns -99 in x, y and z instead of uninitialised memory.
    static kmMat4 get(unsigned int mode)
    {
        kmMat4 m;
        kmMat4Translation(&m, -99, -99, -99);
        kmGLGetMatrix(mode, &m);
        return m;
    }
    static kmMat4 translation(float x, float y, float z)
    {
        kmMat4 m;
        return *kmMat4Translation(&m, x, y, z);
    }
    static void expectEqual(const kmMat4& a, const kmMat4& b)
    {
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(a.mat[i], b.mat[i]) << "element " << i;
    }
};

TEST_F(kmGLTest, EveryStackStartsWithTheIdentity)
{
    kmMat4 identity;
    kmMat4Identity(&identity);
    expectEqual(get(KM_GL_PROJECTION), identity);
    expectEqual(get(KM_GL_MODELVIEW), identity);
    expectEqual(get(KM_GL_TEXTURE), identity);

    // An unknown mode leaves the output untouched.
    expectEqual(get(0x1234), translation(-99, -99, -99));
}

TEST_F(kmGLTest, CallsWorkOnTheSelectedStack)
{
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLTranslatef(1, 2, 3);
    kmGLMatrixMode(0x1234); // ignored: still the projection stack
    kmGLTranslatef(1, 0, 0);
    // Both translations add up here: (1, 2, 3) + (1, 0, 0) = (2, 2, 3). Had the unknown mode
    // changed the selection, x would still be 1.
    expectEqual(get(KM_GL_PROJECTION), translation(2, 2, 3));
    expectEqual(get(KM_GL_MODELVIEW), translation(0, 0, 0));

    kmGLMatrixMode(KM_GL_MODELVIEW);
    const kmMat4 t = translation(5, 0, 0);
    kmGLMultMatrix(&t);
    expectEqual(get(KM_GL_MODELVIEW), t);
    kmGLLoadIdentity();
    expectEqual(get(KM_GL_MODELVIEW), translation(0, 0, 0));
}

TEST_F(kmGLTest, TranslateBeforeAnyOtherCallBuildsTheLayer)
{
    kmGLTranslatef(4, 5, 6);
    expectEqual(get(KM_GL_MODELVIEW), translation(4, 5, 6));
}

TEST_F(kmGLTest, PushAndPopRestoreTheMatrix)
{
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLTranslatef(1, 0, 0);
    // Deep enough that the stack grows while nodes are nested.
    for (int depth = 0; depth < 100; ++depth) {
        kmGLPushMatrix();
        kmGLTranslatef(1, 0, 0);
    }
    // Each push copies the current top, so the offsets accumulate: 1 + 100 = 101.
    expectEqual(get(KM_GL_MODELVIEW), translation(101, 0, 0));
    for (int depth = 0; depth < 100; ++depth)
        kmGLPopMatrix();
    expectEqual(get(KM_GL_MODELVIEW), translation(1, 0, 0));

    // One pop too many keeps the bottom matrix.
    kmGLPopMatrix();
    expectEqual(get(KM_GL_MODELVIEW), translation(1, 0, 0));
}

TEST_F(kmGLTest, PopBeforeAnyOtherCallDoesNothing)
{
    kmGLPopMatrix();
    expectEqual(get(KM_GL_MODELVIEW), translation(0, 0, 0));
}

TEST_F(kmGLTest, InvalidatingTheStateCacheRebuildsTheStacks)
{
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLTranslatef(7, 0, 0);
    // Leaves a nested entry on a stack other than the default one, so the rebuild has to discard
    // the contents as well as the selected mode.
    kmGLPushMatrix();
    ktGLInvalidateStateCache();
    expectEqual(get(KM_GL_PROJECTION), translation(0, 0, 0));
    // Model-view is current again after the rebuild.
    kmGLTranslatef(3, 0, 0);
    expectEqual(get(KM_GL_MODELVIEW), translation(3, 0, 0));
    expectEqual(get(KM_GL_PROJECTION), translation(0, 0, 0));
}

} // namespace
} // namespace kite
