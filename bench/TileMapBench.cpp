// A full 200 x 200 orthogonal tile layer (40,000 tiles of 8 x 8 points)
// drawn per frame, against a raw GL floor drawing the same 40,000 quads from
// a static buffer in chunks of 16,384 with the same program and texture.
// Both end with glFinish, so Mesa's rasterising is included.
#include "Bunnymark.h"

#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/KTTextureAtlas.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/gl/ktQuadDrawing.h"
#include "kite/core/tilemap_nodes/KTTMXLayer.h"
#include "kite/core/tilemap_nodes/KTTMXLayerInfo.h"
#include "kite/core/tilemap_nodes/KTTMXMapInfo.h"
#include "kite/core/tilemap_nodes/KTTMXTilesetInfo.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace kite;

namespace {

constexpr int kSide = 200;
constexpr float kTile = 8;

/// The 200 x 200 layer on a four-tile 16 x 16 tileset, or null without GL.
KTTMXLayer* newFullLayer()
{
    if (bench::surface() == nullptr)
        return nullptr;
    KTTexture2D* texture = bench::newBunnyTexture();
    KTImage* image = new KTImage();
    std::vector<unsigned char> texels(16 * 16 * 4, 200);
    image->initWithImageData(texels.data(), int(texels.size()), KTImage::kFmtRawData, 16, 16, 8);
    KTTextureCache::sharedTextureCache()->addUIImage(image, "bench_tiles.png");
    image->release();
    texture->release();

    KTTMXTilesetInfo* tileset = new KTTMXTilesetInfo();
    tileset->m_uFirstGid = 1;
    tileset->m_tTileSize = KTSize(kTile, kTile);
    tileset->m_sSourceImage = "bench_tiles.png";
    KTTMXLayerInfo* layerInfo = new KTTMXLayerInfo();
    layerInfo->m_tLayerSize = KTSize(kSide, kSide);
    for (int i = 0; i < kSide * kSide; ++i)
        layerInfo->m_vTiles.push_back(uint32_t(1 + i % 4));
    KTTMXMapInfo* mapInfo = new KTTMXMapInfo();
    mapInfo->setTileSize(KTSize(kTile, kTile));
    KTTMXLayer* layer = KTTMXLayer::create(tileset, layerInfo, mapInfo);
    layer->retain();
    layer->setupTiles();
    for (KTObject* record : {static_cast<KTObject*>(tileset), static_cast<KTObject*>(layerInfo),
                             static_cast<KTObject*>(mapInfo)})
        record->release();
    return layer;
}

void BM_TileLayerDraw(benchmark::State& state)
{
    KTTMXLayer* layer = newFullLayer();
    if (layer == nullptr) {
        state.SkipWithError("no headless GL ES 2.0 context");
        return;
    }
    drawFrame(layer);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        drawFrame(layer);
        glFinish();
    }
    state.counters["quads"] = double(layer->getTextureAtlas()->getTotalQuads());
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    layer->release();
}

void BM_TileLayerRawGLFloor(benchmark::State& state)
{
    KTTMXLayer* layer = newFullLayer();
    if (layer == nullptr) {
        state.SkipWithError("no headless GL ES 2.0 context");
        return;
    }
    // The same quads, program, texture and blending, without the engine.
    const unsigned int n = layer->getTextureAtlas()->getTotalQuads();
    std::vector<GLushort> indices(size_t(ktQuadIndexCount(n)) * 6);
    ktFillQuadIndices(indices.data(), ktQuadIndexCount(n));
    GLuint vao = 0;
    GLuint buffers[2] = {0, 0};
    ktCreateQuadBuffers(&vao, buffers, layer->getTextureAtlas()->getQuads(), indices.data(), n);
    KTGLProgram* program = KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionTextureColor");
    program->use();
    program->setUniformsForBuiltins();
    glBindTexture(GL_TEXTURE_2D, layer->getTexture()->getName());
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArrayOES(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        for (unsigned int start = 0; start < n; start += kKTMaxQuadsPerDraw) {
            ktPointQuadAttributes(start);
            glDrawElements(GL_TRIANGLES, GLsizei(std::min(kKTMaxQuadsPerDraw, n - start) * 6), GL_UNSIGNED_SHORT,
                           nullptr);
        }
        glFinish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
    glBindVertexArrayOES(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    glDeleteVertexArraysOES(1, &vao);
    ktGLInvalidateStateCache();
    layer->release();
}

} // namespace

// The floor runs first: Mesa compiles its shader variants during the first
// frames drawn, which would otherwise fall into the layer's figures.
BENCHMARK(BM_TileLayerRawGLFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TileLayerDraw)->Unit(benchmark::kMillisecond);
