/*
 * Checks that the ktGL functions pass a state change on to GL only when it differs from what they
 * remember, and that they forget state that deletion or invalidation has made stale. The usual
 * pattern is to make the same call twice, check the call counters, and then ask GL itself what is
 * set. The remembered state and the counters outlive a single call, so the order of steps within a
 * test matters.
 */
#include "kite/core/gl/KTGLStateCache.h"

#include "GLCallCounter.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

using test::glCallCount;
using test::glTotalCallCount;

class KTGLStateCacheTest : public test::GLTest {
protected:
    void SetUp() override
    {
        test::GLTest::SetUp();
        // Comes after the base SetUp() so that GL calls made there are not counted in the test.
        test::resetGLCallCounts();
    }

    static GLint integer(GLenum name)
    {
        // None of the states read here is expected to be -1, so a query that writes nothing makes
        // the comparison fail.
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    }
    // Only reserves a name; GL makes a texture of it when it is first bound.
    static GLuint newTexture()
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        return texture;
    }
    // Calls glActiveTexture directly and leaves that unit active. Check call counts and the active
    // unit before using it, or the helper's own effect gets into the result.
    static GLint textureOnUnit(GLuint unit)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        return integer(GL_TEXTURE_BINDING_2D);
    }
    // Enabled flags belong to the vertex array object bound at the moment, so the answer is about
    // that object only.
    static bool attributeEnabled(GLuint index)
    {
        GLint enabled = -1;
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        return enabled == GL_TRUE;
    }
};

TEST_F(KTGLStateCacheTest, UseProgramSkipsTheCurrentProgram)
{
    // This program is never linked, so GL cannot really run it. The test therefore looks at the
    // number of calls and not at GL's current program.
    const GLuint program = glCreateProgram();
    ktGLUseProgram(program);
    ktGLUseProgram(program);
    EXPECT_EQ(glCallCount("glUseProgram"), 1);

    // A deleted current program is forgotten: the next use reaches GL.
    ktGLDeleteProgram(program);
    ktGLUseProgram(0);
    ktGLUseProgram(0);
    // One call from the first use and one for program 0 after the deletion; the repeated 0 is
    // skipped.
    EXPECT_EQ(glCallCount("glUseProgram"), 2);
    EXPECT_EQ(glCallCount("glDeleteProgram"), 1);
}

// With factors one and zero the result is source x 1 + destination x 0, the source alone, which is
// what drawing without blending gives. A single glDisable therefore does the job, and the factors
// need not be sent.
TEST_F(KTGLStateCacheTest, OneZeroBlendDisablesBlendingWithoutBlendFunc)
{
    ktGLBlendFunc(GL_ONE, GL_ZERO);
    ktGLBlendFunc(GL_ONE, GL_ZERO);
    EXPECT_EQ(glTotalCallCount(), 1);
    EXPECT_EQ(glCallCount("glDisable"), 1);
    EXPECT_EQ(glCallCount("glBlendFunc"), 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    // Leaving the disabled state takes both a glEnable and a glBlendFunc; the repeat adds neither.
    ktGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ktGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(glCallCount("glEnable"), 1);
    EXPECT_EQ(glCallCount("glBlendFunc"), 1);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // glBlendFunc sets the colour and alpha factors together, so checking the source of one and
    // the destination of the other covers both arguments.
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST_ALPHA), GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(KTGLStateCacheTest, BindingTheSameTextureTwiceCallsGLOnce)
{
    const GLuint texture = newTexture();
    ktGLBindTexture2D(texture);
    ktGLBindTexture2D(texture);
    // The first bind selects unit 0 and then binds; the second does neither, as both are already
    // known.
    EXPECT_EQ(glCallCount("glActiveTexture"), 1);
    EXPECT_EQ(glCallCount("glBindTexture"), 1);
    EXPECT_EQ(textureOnUnit(0), static_cast<GLint>(texture));
    glDeleteTextures(1, &texture);
}

TEST_F(KTGLStateCacheTest, BindingOnUnitThreeLeavesUnitThreeActive)
{
    const GLuint texture = newTexture();
    ktGLBindTexture2DN(3, texture);
    // The unit stays selected after the bind, so a plain GL texture call that follows acts on unit
    // 3. The next line relies on this to read that unit's binding.
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE3);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture));
    // Comes last because the helper switches to unit 0.
    EXPECT_EQ(textureOnUnit(0), 0);
    glDeleteTextures(1, &texture);
}

// The cache covers units 0 to 15, so unit 16 is the first one with nothing remembered. Binding
// there has to reach GL on each call, even with the same texture.
TEST_F(KTGLStateCacheTest, UnitsBeyondTheCacheAreBoundEveryTime)
{
    GLint units = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    // A driver with 16 units numbers them 0 to 15, so unit 16 exists only when the count is above
    // 16.
    if (units <= 16)
        GTEST_SKIP() << "the driver has no texture unit beyond 15";
    const GLuint texture = newTexture();
    ktGLBindTexture2DN(16, texture);
    ktGLBindTexture2DN(16, texture);
    EXPECT_EQ(glCallCount("glBindTexture"), 2);
    EXPECT_EQ(textureOnUnit(16), static_cast<GLint>(texture));
    glDeleteTextures(1, &texture);
}

TEST_F(KTGLStateCacheTest, DeletingTheTextureOnUnitZeroMakesTheNextBindReachGL)
{
    const GLuint texture = newTexture();
    ktGLBindTexture2D(texture);
    ktGLDeleteTexture(texture);
    EXPECT_EQ(glCallCount("glDeleteTextures"), 1);
    EXPECT_FALSE(glIsTexture(texture));

    test::resetGLCallCounts();
    // Uses the same name as before the deletion. A cache that still held it would take this for a
    // repeat and leave unit 0 without a texture.
    ktGLBindTexture2D(texture);
    EXPECT_EQ(glCallCount("glBindTexture"), 1);
    // The bind above made a texture under this name again, so it has to be deleted a second time.
    ktGLDeleteTexture(texture);
}

// GL may hand a deleted texture's name out again (and binding an unused name
// makes a texture of it): a unit still remembering the deleted texture would
// skip binding the new one.
TEST_F(KTGLStateCacheTest, ATextureMadeAgainUnderADeletedNameIsBound)
{
    const GLuint texture = newTexture();
    // Uses unit 1, so deleting must clear what is remembered for units other than 0 as well.
    ktGLBindTexture2DN(1, texture);
    ktGLDeleteTexture(texture);
    // GL itself resets a unit to 0 when the texture bound there is deleted, and what the cache
    // remembers has to follow.
    EXPECT_EQ(textureOnUnit(1), 0);

    ktGLBindTexture2DN(1, texture);
    EXPECT_EQ(textureOnUnit(1), static_cast<GLint>(texture));
    ktGLDeleteTexture(texture);
}

// Enabling an attribute while a vertex array object is bound would change that object, so the
// function binds object 0 first. After that it compares the wanted flags with the enabled ones and
// touches only those that differ.
TEST_F(KTGLStateCacheTest, VertexAttribsUnbindTheVAOAndChangeOnlyWhatDiffers)
{
    GLuint vao = 0;
    glGenVertexArraysOES(1, &vao);
    ASSERT_NE(vao, 0u);
    ktGLBindVAO(vao);
    ktGLBindVAO(vao);
    EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING_OES), static_cast<GLint>(vao));

    ktGLEnableVertexAttribs(kKTVertexAttribFlag_PosColorTex);
    EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING_OES), 0);
    // Position, colour and texture coordinates were all off, so each needs one call.
    EXPECT_EQ(glCallCount("glEnableVertexAttribArray"), 3);

    test::resetGLCallCounts();
    ktGLEnableVertexAttribs(kKTVertexAttribFlag_Position);
    EXPECT_EQ(glCallCount("glEnableVertexAttribArray"), 0);
    // Going down to position alone turns off the other two and leaves position untouched.
    EXPECT_EQ(glCallCount("glDisableVertexAttribArray"), 2);
    EXPECT_TRUE(attributeEnabled(kKTVertexAttrib_Position));
    EXPECT_FALSE(attributeEnabled(kKTVertexAttrib_Color));
    EXPECT_FALSE(attributeEnabled(kKTVertexAttrib_TexCoords));

    test::resetGLCallCounts();
    ktGLEnableVertexAttribs(kKTVertexAttribFlag_Position);
    // The attributes already match and object 0 is already bound, so there is nothing left to do.
    EXPECT_EQ(glTotalCallCount(), 0);
    glDeleteVertexArraysOES(1, &vao);
}

TEST_F(KTGLStateCacheTest, InvalidationMakesEverySetterReachGLAgain)
{
    ktGLUseProgram(0);
    ktGLBlendFunc(GL_ONE, GL_ZERO);
    ktGLBindTexture2D(0);
    ktGLInvalidateStateCache();
    // One call for the program, one glDisable for the blending, and two for the texture.
    // Invalidating comes before this check, so it is shown to make no GL call itself. Even the
    // zeros were sent, since nothing was remembered at the start.
    EXPECT_EQ(glTotalCallCount(), 4); // the texture takes glActiveTexture and glBindTexture

    ktGLUseProgram(0);
    ktGLBlendFunc(GL_ONE, GL_ZERO);
    ktGLBindTexture2D(0);
    // The counters were not reset, so two means one call before the invalidation and one after it.
    EXPECT_EQ(glCallCount("glUseProgram"), 2);
    EXPECT_EQ(glCallCount("glDisable"), 2);
    EXPECT_EQ(glCallCount("glBindTexture"), 2);
}

TEST_F(KTGLStateCacheTest, ServerStateAndProjectionNoticesCallNoGL)
{
    // Sets every bit below the sign bit, so whichever flags the function knows are among them.
    ktGLEnable(0x7FFFFFFF);
    ktSetProjectionMatrixDirty();
    EXPECT_EQ(glTotalCallCount(), 0);
}

} // namespace
} // namespace kite
