// The bunnymark: N sprites of one 32 x 32 texture, spread over a 960 x 640
// view and each moved every frame by x += vx; y += vy; vy += 0.75 and
// bounced at its edges, drawn headless as standalone sprites and in one batch
// node. A minimal raw GL ES 2.0 program that moves the same bunnies, writes
// their N quads, uploads them and draws them in one call is the floor.
//
// Mesa's software rasteriser bounds everyone by fill rate, so each run
// reports the CPU part of the median frame (moving the sprites, visit,
// transforms, quad writes, buffer upload, draw calls: everything before
// glFinish) as cpu_ms and cpu_ns_per_sprite, and the GL draw calls per
// frame; see FrameTimer. The machine's speed drifts over seconds, so
// BM_BunnymarkBatchedOverFloor times a floor frame and a batched frame in
// turn and reports both and their ratio. Run it pinned to one core, e.g.
//   taskset -c 3 sprite_nodes_bench --benchmark_filter=OverFloor --benchmark_repetitions=5

#include "Bunnymark.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/ktVertexTypes.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/sprite_nodes/KTSpriteBatchNode.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

using namespace kite;
using namespace kite::bench;

namespace {

/// Calls run(texture, n) with a new bunny texture on the headless surface,
/// n being the benchmark's argument; skips the benchmark without GL ES 2.0.
template <typename Run> void withBunnyTexture(benchmark::State& state, Run run)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    KTTexture2D* texture = newBunnyTexture();
    run(texture, int(state.range(0)));
    texture->release();
}

void runScene(benchmark::State& state, bool batched)
{
    withBunnyTexture(state, [&](KTTexture2D* texture, int n) {
        BunnySpriteScene scene(texture, n, batched);
        FrameTimer timer;
        timer.run(state, [&] { scene.frame(); });
        timer.report(state, n);
    });
}

void BM_BunnymarkStandalone(benchmark::State& state)
{
    runScene(state, false);
}

void BM_BunnymarkBatched(benchmark::State& state)
{
    runScene(state, true);
}

// The engine's part of a batched frame alone, with no GL call: move every
// sprite, then recompute its transform and write its quad into the atlas.
void BM_BatchTransformAndQuadWrite(benchmark::State& state)
{
    withBunnyTexture(state, [&](KTTexture2D* texture, int n) {
        KTSpriteBatchNode* batch = KTSpriteBatchNode::createWithTexture(texture, unsigned(n));
        batch->retain();
        BunnySprites bunnies(batch, texture, n);
        batch->sortAllChildren();
        for (auto _ : state) {
            bunnies.step();
            for (KTSprite* sprite : bunnies.sprites)
                sprite->updateTransform();
        }
        state.counters["ns_per_sprite"] = benchmark::Counter(
            double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        batch->release();
    });
}

// ---- The floor: raw GL ES 2.0, one buffer upload and one draw per frame. ----

const char* const kFloorVertexShader = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = u_projection * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const kFloorFragmentShader = R"(
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

GLuint compile(GLenum kind, const char* source)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

GLuint floorProgram()
{
    GLuint program = glCreateProgram();
    GLuint vertex = compile(GL_VERTEX_SHADER, kFloorVertexShader);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, kFloorFragmentShader);
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_color");
    glBindAttribLocation(program, 2, "a_texCoord");
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return program;
}

void writeQuad(ktV3F_C4B_T2F_Quad& quad, float x, float y)
{
    const ktColor4B white = {255, 255, 255, 255};
    const float x2 = x + kBunnySide, y2 = y + kBunnySide;
    quad.tl = {{x, y2, 0}, white, {0, 0}};
    quad.bl = {{x, y, 0}, white, {0, 1}};
    quad.tr = {{x2, y2, 0}, white, {1, 0}};
    quad.br = {{x2, y, 0}, white, {1, 1}};
}

/// The floor's program, buffers, bunnies and quads. Its GL state is current
/// between bind() and unbind() only, so that the engine can draw between
/// its frames.
class RawGLFloor
{
public:
    RawGLFloor(KTTexture2D* texture, int n)
        : m_texture(texture), m_program(floorProgram()), m_bunnies(makeBunnies(n)), m_quads(size_t(n))
    {
        kmMat4OrthographicProjection(&m_projection, 0, kViewW, 0, kViewH, -1024, 1024);
        glUseProgram(m_program);
        glUniformMatrix4fv(glGetUniformLocation(m_program, "u_projection"), 1, GL_FALSE, m_projection.mat);
        glUniform1i(glGetUniformLocation(m_program, "u_texture"), 0);
        std::vector<GLushort> indices(size_t(n) * 6);
        for (int i = 0; i < n; ++i) {
            const GLushort v = GLushort(i * 4);
            const GLushort quadIndices[6] = {v, GLushort(v + 1), GLushort(v + 2), GLushort(v + 3), GLushort(v + 2),
                                             GLushort(v + 1)};
            std::copy(quadIndices, quadIndices + 6, indices.begin() + i * 6);
        }
        glGenBuffers(2, m_buffers);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(),
                     GL_STATIC_DRAW);
        unbind();
    }

    ~RawGLFloor()
    {
        glDeleteBuffers(2, m_buffers);
        glDeleteProgram(m_program);
    }

    /// Makes the floor's program, texture, buffers and blending current.
    void bind()
    {
        ktGLBindVAO(0);
        glUseProgram(m_program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_texture->getName());
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
        constexpr GLsizei kStride = sizeof(ktV3F_C4B_T2F);
        for (GLuint a = 0; a < 3; ++a)
            glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride,
                              reinterpret_cast<void*>(offsetof(ktV3F_C4B_T2F, vertices)));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                              reinterpret_cast<void*>(offsetof(ktV3F_C4B_T2F, colors)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride,
                              reinterpret_cast<void*>(offsetof(ktV3F_C4B_T2F, texCoords)));
    }

    /// One frame: move every bunny and write its quad, clear, upload, draw.
    void frame()
    {
        for (size_t i = 0; i < m_bunnies.size(); ++i) {
            m_bunnies[i].step();
            writeQuad(m_quads[i], m_bunnies[i].x, m_bunnies[i].y);
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_quads.size() * sizeof(ktV3F_C4B_T2F_Quad)), m_quads.data(),
                     GL_DYNAMIC_DRAW);
        glDrawElements(GL_TRIANGLES, GLsizei(m_quads.size() * 6), GL_UNSIGNED_SHORT, nullptr);
        ++g_uNumberOfDraws;
    }

    /// Leaves GL as the engine expects it: nothing bound, blending off, the
    /// engine's state cache forgotten and its matrices at the 2D projection.
    void unbind()
    {
        for (GLuint a = 0; a < 3; ++a)
            glDisableVertexAttribArray(a);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glUseProgram(0);
        glDisable(GL_BLEND);
        ktGLInvalidateStateCache();
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmGLMultMatrix(&m_projection);
        kmGLMatrixMode(KM_GL_MODELVIEW);
    }

private:
    KTTexture2D* m_texture;
    GLuint m_program;
    GLuint m_buffers[2] = {0, 0};
    kmMat4 m_projection;
    std::vector<Bunny> m_bunnies;
    std::vector<ktV3F_C4B_T2F_Quad> m_quads;
};

void BM_BunnymarkRawGLFloor(benchmark::State& state)
{
    withBunnyTexture(state, [&](KTTexture2D* texture, int n) {
        RawGLFloor floor(texture, n);
        floor.bind();
        FrameTimer timer;
        timer.run(state, [&] { floor.frame(); });
        floor.unbind();
        timer.report(state, n);
    });
}

// A floor frame and a batched frame in turn, each timed on its own, so that
// both see the machine at the same speed. The floor's GL state is set up and
// taken down around its frame, untimed; the engine's frame sets its own
// (program, uniforms, blending, texture), as it must after other drawing.
void BM_BunnymarkBatchedOverFloor(benchmark::State& state)
{
    withBunnyTexture(state, [&](KTTexture2D* texture, int n) {
        RawGLFloor floor(texture, n);
        BunnySpriteScene scene(texture, n, true);
        FrameTimer floorTimer;
        FrameTimer batchedTimer;
        auto floorFrame = [&] { floor.frame(); };
        auto batchedFrame = [&] { scene.frame(); };
        floor.bind();
        FrameTimer::warmUp(floorFrame);
        floor.unbind();
        FrameTimer::warmUp(batchedFrame);
        for (auto _ : state) {
            floor.bind();
            floorTimer.frame(floorFrame);
            floor.unbind();
            batchedTimer.frame(batchedFrame);
        }
        state.counters["floor_ns_per_sprite"] = floorTimer.medianNs() / n;
        state.counters["batched_ns_per_sprite"] = batchedTimer.medianNs() / n;
        state.counters["ratio"] = FrameTimer::pairedRatio(batchedTimer, floorTimer);
    });
}

} // namespace

// A frame at 10,000 sprites takes a tenth of a second or more of
// rasterising: two seconds give each run enough frames for a median.
BENCHMARK(BM_BunnymarkRawGLFloor)->Arg(1000)->Arg(10000)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BunnymarkBatched)->Arg(1000)->Arg(10000)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BunnymarkBatchedOverFloor)->Arg(1000)->Arg(10000)->MinTime(3.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchTransformAndQuadWrite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BunnymarkStandalone)->Arg(1000)->Arg(10000)->MinTime(2.0)->Unit(benchmark::kMillisecond);
