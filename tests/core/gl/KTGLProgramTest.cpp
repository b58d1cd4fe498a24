/*
 * Builds small shader programs and checks two things about KTGLProgram: that GL ends up with the
 * right values, and that it gets no more calls than needed. build() takes a program from source to
 * ready for use, the setters or setUniformsForBuiltins() then send values, and the results are
 * checked through GL's own queries and the call counters. Call counts mean something only after
 * resetGLCallCounts(), so tests that count calls reset them just before the calls they measure.
 * The fixture replaces the frame clock with one that returns a fixed time and counts its reads.
 */
#include "kite/core/gl/KTGLProgram.h"

#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/gl/kmMat4.h"

#include "GLCallCounter.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace kite {
namespace {

using test::glCallCount;
using test::glTotalCallCount;

// KT_MVPMatrix is used but not declared here, so KTGLProgram has to supply the declaration when it
// compiles the source. The same holds for the KT_ names in the time and random fragments below.
constexpr const char* kVertex = R"(
attribute vec4 a_position;
void main() { gl_Position = KT_MVPMatrix * a_position; }
)";

// Uses one uniform of every kind the setters serve, so none is optimised away.
constexpr const char* kEveryKindFragment = R"(
uniform sampler2D KT_Texture0;
uniform float u_float;
uniform vec2 u_vec2;
uniform vec4 u_vec4;
uniform vec4 u_vec4s[2];
uniform mat4 u_mat4;
uniform int u_int;
void main()
{
    gl_FragColor = texture2D(KT_Texture0, u_vec2) * u_float + u_vec4 + u_vec4s[0] + u_vec4s[1]
                   + u_mat4[0] + vec4(float(u_int));
}
)";

// Adds all three time uniforms into the colour so that the linker keeps them active. An unused one
// would be dropped and could not be read back.
constexpr const char* kTimeFragment = R"(
void main() { gl_FragColor = KT_Time + KT_SinTime + KT_CosTime; }
)";

// Reads no uniform, so the matrix in kVertex is the one builtin such a program uses.
constexpr const char* kPlainFragment = R"(
void main() { gl_FragColor = vec4(1.0); }
)";

constexpr const char* kRandomFragment = R"(
void main() { gl_FragColor = KT_Random01; }
)";

// A program, released when the test ends.
struct ProgramHolder {
    // The holder owns the one reference that new gives. Releasing in the destructor also covers a
    // failed ASSERT, which leaves the test body early.
    KTGLProgram* program = new KTGLProgram();
    ~ProgramHolder() { program->release(); }
    KTGLProgram* operator->() const { return program; }
};

// Runs the steps in the order GL needs. The attribute is bound to its index before link(), since a
// binding takes effect only at the next link, and updateUniforms() comes after it, since uniform
// locations exist only in a linked program. A failed compile or link returns false and skips the
// steps after it.
bool build(KTGLProgram* program, const char* vertex, const char* fragment)
{
    if (!program->initWithVertexShaderByteArray(vertex, fragment))
        return false;
    program->addAttribute("a_position", kKTVertexAttrib_Position);
    if (!program->link())
        return false;
    program->updateUniforms();
    return true;
}

// Reads a uniform back from the program object itself, so the program need not be current. The
// count must be at least the number of floats in the uniform, because GL writes them all into the
// vector.
std::vector<float> uniformFloats(const KTGLProgram* program, const char* name, size_t count)
{
    // Filled with -1 so that a query that writes nothing cannot pass for a real result of zeros.
    std::vector<float> values(count, -1.0f);
    glGetUniformfv(program->getProgram(), program->getUniformLocationForName(name),
                   values.data());
    return values;
}

// Shared by the whole file because the clock is a plain function pointer with no room for state.
// SetUp() sets it back to zero for each test.
int s_nFrameTimeReads = 0;
double countedFrameTime()
{
    ++s_nFrameTimeReads;
    // A fixed time makes the expected time uniforms exact: for example, a tenth of it is 0.2.
    return 2.0;
}

class KTGLProgramTest : public test::GLTest {
protected:
    void SetUp() override
    {
        test::GLTest::SetUp();
        // Drops the matrix stacks an earlier test may have changed, so that matrices multiplied in
        // later start from a fresh stack.
        kmGLFreeAll();
        s_nFrameTimeReads = 0;
        // The source belongs to the class, not to one program, so it applies to every KTGLProgram
        // a test makes.
        KTGLProgram::setFrameTimeSource(countedFrameTime);
    }
    void TearDown() override { KTGLProgram::setFrameTimeSource(nullptr); }
};

TEST_F(KTGLProgramTest, BuiltProgramIsLinkedAndPointsItsSamplerAtUnitZero)
{
    ProgramHolder p;
    // Counting starts before the build, so the counts below cover compiling, linking and
    // updateUniforms() together.
    test::resetGLCallCounts();
    ASSERT_TRUE(build(p.program, kVertex, kEveryKindFragment));
    GLint linked = GL_FALSE;
    glGetProgramiv(p->getProgram(), GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    // The program is made current once, because glUniform1i acts on the current program, and the
    // single glUniform1i call points the sampler at its unit.
    EXPECT_EQ(glCallCount("glUseProgram"), 1);
    EXPECT_EQ(glCallCount("glUniform1i"), 1);
    // Starts at -1 because the expected unit is 0: a query that failed would otherwise look like
    // success.
    GLint sampler = -1;
    glGetUniformiv(p->getProgram(), p->getUniformLocationForName("KT_Texture0"), &sampler);
    EXPECT_EQ(sampler, 0);
    GLint attribute = -1;
    attribute = glGetAttribLocation(p->getProgram(), "a_position");
    EXPECT_EQ(attribute, kKTVertexAttrib_Position);
}

// Each setter: the same value twice makes one GL call; a new value makes
// another; going back to the first makes a third.
TEST_F(KTGLProgramTest, SettingTheSameUniformTwiceMakesOneGLCall)
{
    ProgramHolder p;
    ASSERT_TRUE(build(p.program, kVertex, kEveryKindFragment));
    auto at = [&](const char* name) { return p->getUniformLocationForName(name); };
    // The two matrices differ only in their first element and the two vector arrays only in their
    // last. A comparison that looked at just part of the value would miss one of these changes.
    const float matrices[2][16] = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
                                   {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
    const float vectors[2][8] = {{1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 9}};
    struct Row {
        const char* glFunction;
        std::function<void(int)> set; // sets value 0 or value 1
    };
    // Each row names the GL function its setter must end in. The lambda turns 0 or 1 into two
    // different values, for example 5 and 6 for u_int, or 0.5 and 1.5 for u_float.
    const Row rows[] = {
        {"glUniform1i", [&](int v) { p->setUniformLocationWith1i(at("u_int"), v + 5); }},
        {"glUniform1f", [&](int v) { p->setUniformLocationWith1f(at("u_float"), v + 0.5f); }},
        {"glUniform2f",
         [&](int v) { p->setUniformLocationWith2f(at("u_vec2"), 0.25f, v + 0.75f); }},
        {"glUniform4f",
         [&](int v) { p->setUniformLocationWith4f(at("u_vec4"), 1, 2, 3, v + 4.0f); }},
        {"glUniform4fv",
         [&](int v) { p->setUniformLocationWith4fv(at("u_vec4s"), vectors[v], 2); }},
        {"glUniformMatrix4fv",
         [&](int v) { p->setUniformLocationWithMatrix4fv(at("u_mat4"), matrices[v], 1); }},
    };
    // The glUniform functions write to the current program, so it must be current before a setter
    // runs.
    p->use();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.glFunction);
        test::resetGLCallCounts();
        row.set(0);
        row.set(0);
        EXPECT_EQ(glCallCount(row.glFunction), 1);
        row.set(1);
        EXPECT_EQ(glCallCount(row.glFunction), 2);
        // Only the last value sent is remembered, not each value ever sent, so going back to value
        // 0 must reach GL again.
        row.set(0);
        EXPECT_EQ(glCallCount(row.glFunction), 3);
        // The total equals the three expected calls, so neither the location lookups nor the
        // skipped set added a counted call of another kind.
        EXPECT_EQ(glTotalCallCount(), 3);
    }
    // The last values reached GL.
    EXPECT_EQ(uniformFloats(p.program, "u_vec4", 4), (std::vector<float>{1, 2, 3, 4}));
    // Each row ended with value 0, so GL must hold the first matrix, not the one that starts with
    // 0.
    EXPECT_EQ(uniformFloats(p.program, "u_mat4", 16),
              std::vector<float>(matrices[0], matrices[0] + 16));
}

// The two zeros differ in the sign bit alone, and comparing with == would skip the second call.
// The first call counts as well: a uniform that was never set is sent even when its value is the 0
// GL starts with.
TEST_F(KTGLProgramTest, ValuesAreComparedAsBytesNotAsFloats)
{
    ProgramHolder p;
    ASSERT_TRUE(build(p.program, kVertex, kEveryKindFragment));
    p->use();
    const GLint location = p->getUniformLocationForName("u_float");
    test::resetGLCallCounts();
    p->setUniformLocationWith1f(location, 0.0f);
    p->setUniformLocationWith1f(location, -0.0f); // equal as floats, not as bytes
    EXPECT_EQ(glCallCount("glUniform1f"), 2);
}

TEST_F(KTGLProgramTest, LocationMinusOneMakesNoGLCall)
{
    ProgramHolder p;
    ASSERT_TRUE(build(p.program, kVertex, kEveryKindFragment));
    p->use();
    // Valid data, so that in the calls below the location alone is the reason to send nothing.
    const float matrix[16] = {};
    test::resetGLCallCounts();
    p->setUniformLocationWith1i(-1, 1);
    p->setUniformLocationWith1f(-1, 1);
    p->setUniformLocationWith2f(-1, 1, 2);
    p->setUniformLocationWith4f(-1, 1, 2, 3, 4);
    p->setUniformLocationWith4fv(-1, matrix, 1);
    p->setUniformLocationWithMatrix4fv(-1, matrix, 1);
    // Here the location is valid and the data pointer is null, which must also stop the setter
    // before GL.
    p->setUniformLocationWithMatrix4fv(p->getUniformLocationForName("u_mat4"), nullptr, 1);
    EXPECT_EQ(glTotalCallCount(), 0);
}

// One location first given one vec4, then two: the longer value must not
// overrun the entry made for the shorter one.
TEST_F(KTGLProgramTest, ALongerValueOnTheSameLocationIsSentAndKept)
{
    ProgramHolder p;
    ASSERT_TRUE(build(p.program, kVertex, kEveryKindFragment));
    p->use();
    const GLint location = p->getUniformLocationForName("u_vec4s");
    const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    test::resetGLCallCounts();
    p->setUniformLocationWith4fv(location, values, 1);
    // The first four floats match what was sent before, but the value has grown from 16 to 32
    // bytes, so it counts as new. The third call repeats all 32 bytes and is skipped, which leaves
    // two calls.
    p->setUniformLocationWith4fv(location, values, 2);
    p->setUniformLocationWith4fv(location, values, 2);
    EXPECT_EQ(glCallCount("glUniform4fv"), 2);
    // The second array element came only with the longer value, so reading it back shows that all
    // of that value arrived.
    EXPECT_EQ(uniformFloats(p.program, "u_vec4s[1]", 4), (std::vector<float>{5, 6, 7, 8}));
}

TEST_F(KTGLProgramTest, BuiltinMatricesComeFromTheStacksAndRepeatWithoutGLCalls)
{
    ProgramHolder p;
    ASSERT_TRUE(build(p.program, kVertex, kPlainFragment));
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmMat4 ortho;
    // Maps x from 0 to 64 and y from 0 to 32 onto -1 to 1. With the translation below, the origin
    // lands at x = 10 x 2 / 64 - 1 = -0.6875 and y = 20 x 2 / 32 - 1 = 0.25.
    kmMat4OrthographicProjection(&ortho, 0, 64, 0, 32, -1, 1);
    kmGLMultMatrix(&ortho);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLTranslatef(10, 20, 0);

    p->use();
    test::resetGLCallCounts();
    p->setUniformsForBuiltins();
    const int firstCalls = glCallCount("glUniformMatrix4fv");
    EXPECT_GE(firstCalls, 1); // only MVP is used by this program
    // The stacks have not changed since the first call, so the matrix compares equal and nothing
    // is sent.
    p->setUniformsForBuiltins();
    EXPECT_EQ(glCallCount("glUniformMatrix4fv"), firstCalls);

    kmMat4 modelview;
    kmMat4Translation(&modelview, 10, 20, 0);
    kmMat4 expected;
    // Projection times modelview, in that order: vertices are moved first and projected second.
    // The product is built without the stacks, so it checks them independently.
    kmMat4Multiply(&expected, &ortho, &modelview);
    const std::vector<float> mvp = uniformFloats(p.program, "KT_MVPMatrix", 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(mvp[i], expected.mat[i]) << "element " << i;
    // This program uses no time uniform, so the clock must not be read for it.
    EXPECT_EQ(s_nFrameTimeReads, 0);
}

TEST_F(KTGLProgramTest, TimeUniformsFollowTheFrameTime)
{
    ProgramHolder timed;
    ASSERT_TRUE(build(timed.program, kVertex, kTimeFragment));
    timed->use();
    timed->setUniformsForBuiltins();
    // All three time uniforms are filled from a single read, so they agree on the time within one
    // draw.
    EXPECT_EQ(s_nFrameTimeReads, 1);
    const std::vector<float> time = uniformFloats(timed.program, "KT_Time", 4);
    // For time t = 2 these are t / 10, t, 2t and 4t.
    EXPECT_EQ(time, (std::vector<float>{0.2f, 2, 4, 8}));
    const std::vector<float> sine = uniformFloats(timed.program, "KT_SinTime", 4);
    // The first three values equal t / 8, t / 4 and t / 2 for t = 2; the last is the sine of t
    // itself. The cosine uniform below follows the same pattern.
    EXPECT_EQ(sine, (std::vector<float>{0.25f, 0.5f, 1, std::sin(2.0f)}));
    const std::vector<float> cosine = uniformFloats(timed.program, "KT_CosTime", 4);
    EXPECT_EQ(cosine, (std::vector<float>{0.25f, 0.5f, 1, std::cos(2.0f)}));

    // Without a clock the time is 0.
    KTGLProgram::setFrameTimeSource(nullptr);
    // The uniform held other values until now, so the zeros read back must have been sent by this
    // call.
    timed->setUniformsForBuiltins();
    EXPECT_EQ(uniformFloats(timed.program, "KT_Time", 4), (std::vector<float>{0, 0, 0, 0}));
}

TEST_F(KTGLProgramTest, RandomUniformGetsFreshValuesInZeroToOne)
{
    ProgramHolder p;
    ASSERT_TRUE(build(p.program, kVertex, kRandomFragment));
    p->use();
    test::resetGLCallCounts();
    // Empty at first, so the first comparison below passes by itself; the later ones compare two
    // real draws.
    std::vector<float> previous;
    for (int draw = 0; draw < 3; ++draw) {
        p->setUniformsForBuiltins();
        const std::vector<float> random = uniformFloats(p.program, "KT_Random01", 4);
        for (float value : random) {
            EXPECT_GE(value, 0.0f);
            EXPECT_LT(value, 1.0f);
        }
        EXPECT_NE(random, previous);
        previous = random;
    }
    // Each draw brings new values, so the check for repeated values never skips a call here.
    EXPECT_EQ(glCallCount("glUniform4f"), 3);
    EXPECT_EQ(s_nFrameTimeReads, 0);
}

TEST_F(KTGLProgramTest, ACompileFailureIsReported)
{
    const char* broken = "void main() { gl_FragColor = vec4(1.0) }"; // missing ';'
    struct Row {
        const char* vertex;
        const char* fragment;
    } rows[] = {{kVertex, broken}, {broken, kPlainFragment}};
    // Breaks one stage at a time, so an error in either shader has to be noticed. A fresh program
    // per row also checks that one whose init failed can still be released.
    for (const Row& row : rows) {
        ProgramHolder p;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(p->initWithVertexShaderByteArray(row.vertex, row.fragment));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("failed to compile"), std::string::npos) << log;
    }
}

// Uses sources that get through initWithVertexShaderByteArray() and fail only in link(). In the
// first row each shader is valid alone, but v_value is a vec4 in one and a vec3 in the other. In
// the other rows a stage is null, which init accepts, so the lack of it shows only when linking.
TEST_F(KTGLProgramTest, ALinkFailureIsReported)
{
    const char* vertex = R"(
attribute vec4 a_position;
varying vec4 v_value;
void main() { v_value = a_position; gl_Position = a_position; }
)";
    const char* mismatched = R"(
varying vec3 v_value;
void main() { gl_FragColor = vec4(v_value, 1.0); }
)";
    struct Row {
        const char* vertex;
        const char* fragment;
    } rows[] = {{vertex, mismatched}, {vertex, nullptr}, {nullptr, nullptr}};
    for (const Row& row : rows) {
        ProgramHolder p;
        ASSERT_TRUE(p->initWithVertexShaderByteArray(row.vertex, row.fragment));
        testing::internal::CaptureStdout();
        EXPECT_FALSE(p->link());
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("failed to link"), std::string::npos) << log;
    }
}

TEST_F(KTGLProgramTest, DestroyingTheCurrentProgramDeletesItAndForgetsIt)
{
    // Held by a plain pointer, not a ProgramHolder, because the release itself is under test and
    // must happen in the middle.
    auto* program = new KTGLProgram();
    ASSERT_TRUE(build(program, kVertex, kPlainFragment));
    program->use();
    test::resetGLCallCounts();
    program->release();
    EXPECT_EQ(glCallCount("glDeleteProgram"), 1);

    // The next program made current reaches GL, even under a reused name.
    ProgramHolder next;
    // build() makes the new program current through updateUniforms(). If the state cache still
    // remembered the old program and GL gave the same name out again, that call would be skipped
    // and the query below would not find the new program.
    ASSERT_TRUE(build(next.program, kVertex, kPlainFragment));
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, static_cast<GLint>(next->getProgram()));
}

} // namespace
} // namespace kite
