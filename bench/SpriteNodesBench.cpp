// The bunnymark: N sprites of one 32 x 32 texture, each moved every frame by
// x += vx; y += vy; vy += 0.75 and bounced at the edges of a 960 x 640 view,
// drawn headless as standalone sprites and in one batch node. A minimal raw
// GL ES 2.0 program that uploads the same N quads and draws them in one call
// is the floor.
//
// Mesa's software rasteriser bounds everyone by fill rate at 10,000 sprites,
// so each run also reports the engine's own CPU time per frame (moving the
// sprites, visit, transforms, quad updates, buffer upload: everything before
// glFinish) as cpu_ms and cpu_ns_per_sprite, and the GL draw calls per frame.

#include "Bunnymark.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/ktVertexTypes.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/sprite_nodes/KTSpriteBatchNode.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <vector>

using namespace kite;
using namespace kite::bench;

namespace {

void report(benchmark::State& state, double cpuMs, unsigned int draws, int n)
{
    const double frames = double(state.iterations());
    state.counters["cpu_ms"] = cpuMs / frames;
    state.counters["cpu_ns_per_sprite"] = cpuMs * 1e6 / frames / n;
    state.counters["draws"] = double(draws) / frames;
}

/// The engine's scene: N sprites under a plain node or under one batch node.
void runScene(benchmark::State& state, bool batched)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    const int n = int(state.range(0));
    KTTexture2D* texture = newBunnyTexture();
    KTNode* root = new KTNode();
    KTNode* parent = batched ? static_cast<KTNode*>(KTSpriteBatchNode::createWithTexture(texture, unsigned(n)))
                             : KTNode::create();
    root->addChild(parent);
    BunnySprites bunnies(parent, texture, n);

    double cpuMs = 0;
    unsigned int draws = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const unsigned int drawsBefore = g_uNumberOfDraws;
        bunnies.step();
        glClear(GL_COLOR_BUFFER_BIT);
        root->visit();
        cpuMs += millisecondsSince(start);
        draws += g_uNumberOfDraws - drawsBefore;
        glFinish();
    }
    report(state, cpuMs, draws, n);
    root->release();
    texture->release();
}

// The engine's part of a batched frame alone, with no GL call: move every
// sprite, then recompute its transform and write its quad into the atlas.
void BM_BatchTransformAndQuadWrite(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    const int n = int(state.range(0));
    KTTexture2D* texture = newBunnyTexture();
    KTSpriteBatchNode* batch = KTSpriteBatchNode::createWithTexture(texture, unsigned(n));
    batch->retain();
    BunnySprites bunnies(batch, texture, n);
    batch->sortAllChildren();
    for (auto _ : state) {
        bunnies.step();
        for (KTSprite* sprite : bunnies.sprites)
            sprite->updateTransform();
    }
    state.counters["ns_per_sprite"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    batch->release();
    texture->release();
}

void BM_BunnymarkStandalone(benchmark::State& state)
{
    runScene(state, false);
}

void BM_BunnymarkBatched(benchmark::State& state)
{
    runScene(state, true);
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

void BM_BunnymarkRawGLFloor(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    const int n = int(state.range(0));
    KTTexture2D* texture = newBunnyTexture();
    GLuint program = floorProgram();
    glUseProgram(program);
    kmMat4 projection;
    kmMat4OrthographicProjection(&projection, 0, kViewW, 0, kViewH, -1024, 1024);
    glUniformMatrix4fv(glGetUniformLocation(program, "u_projection"), 1, GL_FALSE, projection.mat);
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture->getName());
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    std::vector<GLushort> indices(size_t(n) * 6);
    for (int i = 0; i < n; ++i) {
        const GLushort v = GLushort(i * 4);
        const GLushort quadIndices[6] = {v, GLushort(v + 1), GLushort(v + 2), GLushort(v + 3), GLushort(v + 2),
                                         GLushort(v + 1)};
        std::copy(quadIndices, quadIndices + 6, indices.begin() + i * 6);
    }
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    for (GLuint a = 0; a < 3; ++a)
        glEnableVertexAttribArray(a);
    constexpr GLsizei kStride = sizeof(ktV3F_C4B_T2F);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(offsetof(ktV3F_C4B_T2F, vertices)));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          reinterpret_cast<void*>(offsetof(ktV3F_C4B_T2F, colors)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<void*>(offsetof(ktV3F_C4B_T2F, texCoords)));

    std::vector<Bunny> bunnies = makeBunnies(n);
    std::vector<ktV3F_C4B_T2F_Quad> quads(static_cast<size_t>(n));
    double cpuMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) {
            bunnies[size_t(i)].step();
            writeQuad(quads[size_t(i)], bunnies[size_t(i)].x, bunnies[size_t(i)].y);
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(ktV3F_C4B_T2F_Quad)), quads.data(),
                     GL_DYNAMIC_DRAW);
        glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT, nullptr);
        cpuMs += millisecondsSince(start);
        glFinish();
    }
    report(state, cpuMs, unsigned(state.iterations()), n);

    for (GLuint a = 0; a < 3; ++a)
        glDisableVertexAttribArray(a);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    glUseProgram(0);
    glDisable(GL_BLEND);
    texture->release();
    // The engine's state cache must not trust what this run changed.
    ktGLInvalidateStateCache();
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmGLMultMatrix(&projection);
    kmGLMatrixMode(KM_GL_MODELVIEW);
}

} // namespace

BENCHMARK(BM_BunnymarkRawGLFloor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BunnymarkBatched)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchTransformAndQuadWrite)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BunnymarkStandalone)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
