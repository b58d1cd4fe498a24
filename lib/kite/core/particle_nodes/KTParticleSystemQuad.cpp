/*
 * Turns live particles into coloured, textured quads and draws them, either from memory and GL
 * buffers owned here or by writing into the atlas of a batch node. Whether m_pBatchNode is set
 * decides which of the two holds the quads. On each step the writer passed to stepParticles fills
 * in one quad per live particle, postStep uploads the filled ones and draw renders the same
 * number. Texture coordinates are not part of that step: they are written when the texture, its
 * rectangle or the capacity changes, and must be carried over whenever quad memory is replaced.
 */
#include "kite/core/particle_nodes/KTParticleSystemQuad.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTQuadBatcher.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureAtlas.h"
#include "kite/core/gl/ktQuadDrawing.h"
#include "kite/core/particle_nodes/KTParticleBatchNode.h"
#include "kite/core/particle_nodes/KTParticleSystemStep.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTSpriteFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kite {

namespace {

constexpr size_t kQuadSize = sizeof(ktV3F_C4B_T2F_Quad);
constexpr float kDegreesToRadians = 0.017453292f;

/// A colour channel as a vertex byte: truncated toward zero, low 8 bits;
/// values no int holds (NaN, infinities) give 0.
GLubyte channelByte(float value)
{
    // The range test comes first because converting a float that no int can hold is undefined in
    // C++, and a NaN fails both comparisons. Values are not clamped: 300 becomes 44 and -1 becomes
    // 255.
    const int whole = (value > -2.0e9f && value < 2.0e9f) ? static_cast<int>(value) : 0;
    return static_cast<GLubyte>(whole);
}

void setTexCoords(ktV3F_C4B_T2F_Quad& quad, float left, float right, float top, float bottom)
{
    quad.tl.texCoords = {left, top};
    quad.bl.texCoords = {left, bottom};
    quad.tr.texCoords = {right, top};
    quad.br.texCoords = {right, bottom};
}

} // namespace

KTParticleSystemQuad* KTParticleSystemQuad::create(const char* plistFile)
{
    KTParticleSystemQuad* system = new KTParticleSystemQuad();
    return ktAutoreleasedIf(system, system->initWithFile(plistFile));
}

KTParticleSystemQuad* KTParticleSystemQuad::create()
{
    KTParticleSystemQuad* system = new KTParticleSystemQuad();
    return ktAutoreleasedIf(system, system->init());
}

KTParticleSystemQuad* KTParticleSystemQuad::createWithTotalParticles(unsigned int numberOfParticles)
{
    KTParticleSystemQuad* system = new KTParticleSystemQuad();
    return ktAutoreleasedIf(system, system->initWithTotalParticles(numberOfParticles));
}

KTParticleSystemQuad::~KTParticleSystemQuad()
{
    // The particle pool itself belongs to the base class; only the quads, indices and GL names are
    // released here.
    free(m_pQuads);
    free(m_pIndices);
    deleteBuffers();
}

bool KTParticleSystemQuad::initWithTotalParticles(unsigned int numberOfParticles)
{
    // The base goes first because the sizes below come from m_uTotalParticles. Indices are filled
    // before the buffers are created, since both arrays are handed over at that point.
    if (!KTParticleSystem::initWithTotalParticles(numberOfParticles))
        return false;
    if (!allocMemory())
        return false;
    initIndices();
    setupVBOandVAO();
    setShaderProgram(KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionTextureColor"));
    return true;
}

bool KTParticleSystemQuad::allocMemory()
{
    // Earlier arrays are dropped without keeping their contents, so texture coordinates have to be
    // written again after this call.
    free(m_pQuads);
    free(m_pIndices);
    m_pQuads = static_cast<ktV3F_C4B_T2F_Quad*>(calloc(m_uTotalParticles, kQuadSize));
    m_pIndices = static_cast<unsigned short*>(calloc(size_t(m_uTotalParticles) * 6, sizeof(unsigned short)));
    // calloc may return null for a count of zero, which is not a failure. In a real failure both
    // pointers end up null, so no half-allocated pair remains.
    if (m_uTotalParticles > 0 && (m_pQuads == nullptr || m_pIndices == nullptr)) {
        KTLog("KTParticleSystemQuad: out of memory for %u quads", m_uTotalParticles);
        free(m_pQuads);
        free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        return false;
    }
    return true;
}

void KTParticleSystemQuad::initIndices()
{
    if (m_pIndices != nullptr)
        ktFillQuadIndices(m_pIndices, m_uTotalParticles);
}

void KTParticleSystemQuad::deleteBuffers()
{
    // Names are zeroed after deletion, so a second call does nothing, and postStep and draw read
    // zero as "no buffers".
    if (m_pBuffersVBO[0] != 0) {
        glDeleteBuffers(2, m_pBuffersVBO);
        m_pBuffersVBO[0] = m_pBuffersVBO[1] = 0;
    }
    if (m_uVAOname != 0) {
        glDeleteVertexArraysOES(1, &m_uVAOname);
        ktGLBindVAO(0);
        m_uVAOname = 0;
    }
}

void KTParticleSystemQuad::setupVBOandVAO()
{
    // The old names must go first, because the create call stores new ones in the same fields.
    deleteBuffers();
    ktCreateQuadBuffers(&m_uVAOname, m_pBuffersVBO, m_pQuads, m_pIndices, m_uTotalParticles);
}

ktV3F_C4B_T2F_Quad* KTParticleSystemQuad::quadsInUse()
{
    // Gives the first of m_uTotalParticles writable quads, or null when there is no room for that
    // many. Callers must check for null.
    if (m_pBatchNode == nullptr)
        return m_pQuads;
    KTTextureAtlas* atlas = m_pBatchNode->getTextureAtlas();
    // The start index is compared first so that the unsigned subtraction cannot wrap. With
    // capacity 100 and start 90, a system of 20 particles is turned down because only 10 slots
    // remain.
    if (atlas == nullptr || m_uAtlasIndex > atlas->getCapacity() ||
        m_uTotalParticles > atlas->getCapacity() - m_uAtlasIndex)
        return nullptr;
    return atlas->getQuads() + m_uAtlasIndex;
}

// ---- Texture ----------------------------------------------------------------------

void KTParticleSystemQuad::initTexCoordsWithRect(const KTRect& pointRect)
{
    // The rectangle comes in points while the texture is measured in pixels, hence the scale. At
    // scale 2, a rect at (16, 0) of size 32 x 32 on a 128 x 128 pixel texture gives u from 0.25 to
    // 0.75 and v from 0 to 0.5.
    const float scale = KTDirector::sharedDirector()->getContentScaleFactor();
    const KTRect rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
                      pointRect.size.height * scale);
    float wide = pointRect.size.width;
    float high = pointRect.size.height;
    if (m_pTexture != nullptr) {
        wide = static_cast<float>(m_pTexture->getPixelsWide());
        high = static_cast<float>(m_pTexture->getPixelsHigh());
    }
    const float left = rect.origin.x / wide;
    const float right = left + rect.size.width / wide;
    // Textures are stored upside down: the smaller v is the top.
    const float top = rect.origin.y / high;
    const float bottom = top + rect.size.height / high;
    ktV3F_C4B_T2F_Quad* quads = quadsInUse();
    if (quads == nullptr)
        return;
    // Covers the whole capacity, not just the live particles, because later particles reuse these
    // slots without setting coordinates.
    for (unsigned int i = 0; i < m_uTotalParticles; ++i)
        setTexCoords(quads[i], left, right, top, bottom);
}

void KTParticleSystemQuad::setTextureWithRect(KTTexture2D* texture, const KTRect& rect)
{
    // Textures are compared by GL name, so the same name keeps the texture object already held.
    // The new texture has to be in place before the coordinates are computed, as they are divided
    // by its pixel size.
    if (m_pTexture == nullptr || texture == nullptr || texture->getName() != m_pTexture->getName())
        KTParticleSystem::setTexture(texture);
    initTexCoordsWithRect(rect);
}

void KTParticleSystemQuad::setTexture(KTTexture2D* texture)
{
    if (texture == nullptr) {
        KTParticleSystem::setTexture(nullptr);
        return;
    }
    const KTSize size = texture->getContentSize();
    setTextureWithRect(texture, KTRect(0, 0, size.width, size.height));
}

void KTParticleSystemQuad::setDisplayFrame(KTSpriteFrame* spriteFrame)
{
    if (spriteFrame == nullptr) {
        KTLog("KTParticleSystemQuad::setDisplayFrame: a null frame was ignored");
        return;
    }
    KTTexture2D* texture = spriteFrame->getTexture();
    // A frame on the texture already in use changes nothing, including the coordinates set
    // earlier.
    if (m_pTexture == nullptr || texture == nullptr || texture->getName() != m_pTexture->getName())
        setTexture(texture);
}

// ---- Quads -------------------------------------------------------------------------

void KTParticleSystemQuad::updateQuadWithParticle(sKTParticle* particle, const KTPoint& newPosition)
{
    if (particle == nullptr)
        return;
    ktV3F_C4B_T2F_Quad* quad;
    if (m_pBatchNode != nullptr) {
        KTTextureAtlas* atlas = m_pBatchNode->getTextureAtlas();
        // In a batch the slot follows the particle's own atlasIndex. Without one, quads are packed
        // by m_uParticleIdx, so the live ones form a run from 0 that can be uploaded and drawn in
        // one go.
        const unsigned int index = m_uAtlasIndex + particle->atlasIndex;
        if (atlas == nullptr || index >= atlas->getCapacity())
            return;
        quad = atlas->getQuads() + index;
    } else {
        if (m_pQuads == nullptr || m_uParticleIdx >= m_uAllocatedParticles)
            return;
        quad = m_pQuads + m_uParticleIdx;
    }

    const ktColor4F& c = particle->color;
    // With premultiplying on, colour (1, 0.5, 0, 0.5) is stored as bytes 127, 63, 0, 127. Alpha
    // itself is never multiplied.
    const float alpha = m_bOpacityModifyRGB ? c.a : 1.0f;
    const ktColor4B colour = {channelByte(c.r * alpha * 255), channelByte(c.g * alpha * 255),
                              channelByte(c.b * alpha * 255), channelByte(c.a * 255)};
    quad->bl.colors = colour;
    quad->br.colors = colour;
    quad->tl.colors = colour;
    quad->tr.colors = colour;

    const float half = particle->size * 0.5f;
    const float x = newPosition.x;
    const float y = newPosition.y;
    // Unrotated particles skip the sine and cosine and take the plain corners in the other branch.
    if (particle->rotation != 0) {
        const float x1 = -half;
        const float y1 = -half;
        const float x2 = half;
        const float y2 = half;
        const float theta = particle->rotation * kDegreesToRadians;
        const float cr = cosf(theta);
        // The negated angle makes positive rotation clockwise. For size 10 at the origin turned by
        // 90 degrees, cr is 0 and sr is -1, so the top left corner moves from (-5, 5) to (5, 5).
        const float sr = sinf(-theta);
        quad->bl.vertices.x = x + x1 * cr - y1 * sr;
        quad->bl.vertices.y = y + x1 * sr + y1 * cr;
        quad->br.vertices.x = x + x2 * cr - y1 * sr;
        quad->br.vertices.y = y + x2 * sr + y1 * cr;
        quad->tr.vertices.x = x + x2 * cr - y2 * sr;
        quad->tr.vertices.y = y + x2 * sr + y2 * cr;
        quad->tl.vertices.x = x + x1 * cr - y2 * sr;
        quad->tl.vertices.y = y + x1 * sr + y2 * cr;
    } else {
        quad->bl.vertices.x = x - half;
        quad->bl.vertices.y = y - half;
        quad->br.vertices.x = x + half;
        quad->br.vertices.y = y - half;
        quad->tl.vertices.x = x - half;
        quad->tl.vertices.y = y + half;
        quad->tr.vertices.x = x + half;
        quad->tr.vertices.y = y + half;
    }
}

bool KTParticleSystemQuad::stepLiveParticles(float t)
{
    return stepParticles(t, [this](sKTParticle* particle, const KTPoint& position) {
        // The qualified name bypasses virtual dispatch. A subclass that overrides
        // updateQuadWithParticle must override this method too, or its version is not called from
        // here.
        KTParticleSystemQuad::updateQuadWithParticle(particle, position);
    });
}

void KTParticleSystemQuad::postStep()
{
    if (m_pBuffersVBO[0] == 0 || m_uParticleIdx == 0)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    // Only the quads written in this step are sent. Those behind them may be stale, which does no
    // harm because draw stops at the same count.
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(kQuadSize * m_uParticleIdx), m_pQuads);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void KTParticleSystemQuad::draw()
{
    if (m_pTexture == nullptr || m_pBatchNode != nullptr || m_pShaderProgram == nullptr || m_uVAOname == 0)
        return;
    // Small systems are offered to the shared batcher, which reads the quads from memory. If it
    // declines, the code below draws from the buffers that postStep filled.
    if (m_uParticleIdx <= kKTMaxBatchedAtlasQuads
        && KTQuadBatcher::shared().append(m_pQuads, m_uParticleIdx, m_pShaderProgram, m_pTexture->getName(),
                                          m_tBlendFunc))
        return;
    ktGLEnable(m_nGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ktGLBindTexture2D(m_pTexture->getName());
    ktGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    ktDrawQuads(m_uVAOname, m_pBuffersVBO[0], 0, m_uParticleIdx);
}

// ---- Capacity and batching ----------------------------------------------------------

void KTParticleSystemQuad::setTotalParticles(unsigned int totalParticles)
{
    if (m_pBatchNode != nullptr) {
        if (totalParticles != m_uTotalParticles)
            KTLog("KTParticleSystemQuad::setTotalParticles: a batched system keeps its %u particles",
                  m_uTotalParticles);
        return;
    }
    // Memory is only reallocated to grow. After 150 allocated particles, a limit of 50 and then
    // 120 just changes the count.
    if (totalParticles > m_uAllocatedParticles) {
        if (totalParticles > kKTParticleMaxCount) {
            KTLog("KTParticleSystemQuad: a pool of %u particles is above the %u allowed", totalParticles,
                  kKTParticleMaxCount);
            return;
        }
        // Every quad shows the same part of the texture: keep it for the new ones.
        const bool hadQuads = m_pQuads != nullptr && m_uTotalParticles > 0;
        // Copied by value, since the arrays are cleared below.
        const ktV3F_C4B_T2F_Quad texCoords = hadQuads ? m_pQuads[0] : ktV3F_C4B_T2F_Quad{};

        auto* particles = static_cast<sKTParticle*>(realloc(m_pParticles, totalParticles * sizeof(sKTParticle)));
        // Each successful realloc is stored at once because the old block is gone by then. If
        // another one fails, the counts stay as they were and the larger blocks still hold the old
        // contents.
        if (particles != nullptr)
            m_pParticles = particles;
        auto* quads = static_cast<ktV3F_C4B_T2F_Quad*>(realloc(m_pQuads, totalParticles * kQuadSize));
        if (quads != nullptr)
            m_pQuads = quads;
        auto* indices =
            static_cast<unsigned short*>(realloc(m_pIndices, size_t(totalParticles) * 6 * sizeof(unsigned short)));
        if (indices != nullptr)
            m_pIndices = indices;
        if (particles == nullptr || quads == nullptr || indices == nullptr) {
            KTLog("KTParticleSystemQuad: out of memory for %u particles", totalParticles);
            return;
        }
        // Zeroed records have no time left to live, so they count as dead.
        std::fill(m_pParticles, m_pParticles + totalParticles, sKTParticle{});
        memset(m_pQuads, 0, totalParticles * kQuadSize);
        memset(m_pIndices, 0, size_t(totalParticles) * 6 * sizeof(unsigned short));
        m_uAllocatedParticles = m_uTotalParticles = totalParticles;
        if (hadQuads) {
            for (unsigned int i = 0; i < totalParticles; ++i)
                setTexCoords(m_pQuads[i], texCoords.tl.texCoords.u, texCoords.tr.texCoords.u,
                             texCoords.tl.texCoords.v, texCoords.bl.texCoords.v);
        }
        initIndices();
        setupVBOandVAO();
    } else {
        m_uTotalParticles = totalParticles;
    }
    resetSystem();
}

void KTParticleSystemQuad::setBatchNode(KTParticleBatchNode* batchNode)
{
    if (m_pBatchNode == batchNode)
        return;
    if (batchNode != nullptr && m_pParent != batchNode) {
        KTLog("KTParticleSystemQuad::setBatchNode: a system joins the batch it is a child of");
        return;
    }
    // Remembered because the base call replaces m_pBatchNode, and the texture is still needed from
    // the old batch.
    KTParticleBatchNode* oldBatch = m_pBatchNode;
    KTParticleSystem::setBatchNode(batchNode);
    if (batchNode == nullptr) {
        if (!allocMemory())
            return;
        initIndices();
        // Runs after the batch link is cleared, so the coordinates land in the newly allocated
        // quads, and before the buffers are created from them.
        setTexture(oldBatch->getTexture());
        setupVBOandVAO();
    } else if (oldBatch == nullptr) {
        // quadsInUse now points into the atlas at m_uAtlasIndex, so that index must be right
        // before joining. The copy carries the texture coordinates across, after which the
        // system's own arrays and buffers are no longer needed.
        ktV3F_C4B_T2F_Quad* target = quadsInUse();
        if (target != nullptr && m_pQuads != nullptr)
            memcpy(target, m_pQuads, m_uTotalParticles * kQuadSize);
        free(m_pQuads);
        free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        deleteBuffers();
    }
}

} // namespace kite
