#pragma once
// Draws the particles of KTParticleSystem as textured, coloured, rotated
// squares: one quad per pool slot in a vertex buffer of its own, drawn with
// one indexed draw call (per 16,384 quads). Inside a KTParticleBatchNode it
// has no buffers of its own and writes its quads into the batch's atlas.
// Main thread only.

#include "kite/core/gl/ktVertexTypes.h"
#include "kite/core/particle_nodes/KTParticleSystem.h"

namespace kite {

class KTSpriteFrame;

class KTParticleSystemQuad : public KTParticleSystem
{
public:
    /// From a particle property list; autoreleased, or null.
    static KTParticleSystemQuad* create(const char* plistFile);
    /// An empty system of 150 particles.
    static KTParticleSystemQuad* create();
    static KTParticleSystemQuad* createWithTotalParticles(unsigned int numberOfParticles);

    KTParticleSystemQuad() = default;
    /// Frees the quads and deletes the GL buffers (none while batched).
    ~KTParticleSystemQuad() override;

    /// The pool, the quads, their indices and buffers, and the
    /// position-texture-colour program. False when memory runs out.
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
    /// Indices of every quad (see ktFillQuadIndices).
    void initIndices();
    /// Texture coordinates of every quad from a rectangle in points.
    void initTexCoordsWithRect(const KTRect& pointRect);
    /// A texture of another GL name replaces the current one; the
    /// coordinates follow rect (points) in any case.
    void setTextureWithRect(KTTexture2D* texture, const KTRect& rect);
    /// The whole texture.
    void setTexture(KTTexture2D* texture) override;
    /// Only the frame's texture is used (the whole texture is shown).
    void setDisplayFrame(KTSpriteFrame* spriteFrame);
    /// Writes the particle's quad: in the batch's atlas, or the own quad of
    /// the live index being updated. Positive rotations turn clockwise.
    void updateQuadWithParticle(sKTParticle* particle, const KTPoint& newPosition) final;
    /// Uploads the quads of the live particles.
    void postStep() override;
    /// Nothing without a texture or inside a batch.
    void draw() override;
    /// Growing reallocates the pool and quads (texture coordinates kept) and
    /// restarts the system; shrinking only lowers the count. Refused, with a
    /// log line, while batched: the batch's atlas ranges follow the counts.
    void setTotalParticles(unsigned int totalParticles) override;
    /// Joining (only the batch that is the parent) moves the quads into the
    /// batch's atlas and drops the own buffers; leaving rebuilds them on the
    /// old batch's texture.
    void setBatchNode(KTParticleBatchNode* batchNode) override;

    /// The own quads (null while batched).
    const ktV3F_C4B_T2F_Quad* getQuads() const { return m_pQuads; }
    /// The own indices, six per quad (null while batched).
    const unsigned short* getIndices() const { return m_pIndices; }

protected:
    /// The step with this class's quad writer inlined.
    bool stepLiveParticles(float t) override;

private:
    /// Own quads and indices for totalParticles; false (both freed) on failure.
    bool allocMemory();
    void setupVBOandVAO();
    void deleteBuffers();
    /// The quads to write: the batch's range or the own ones; null when out of reach.
    ktV3F_C4B_T2F_Quad* quadsInUse();

    /// Owned (malloc'd); one per pool slot.
    ktV3F_C4B_T2F_Quad* m_pQuads = nullptr;
    /// Owned (malloc'd); six per quad.
    unsigned short* m_pIndices = nullptr;
    GLuint m_uVAOname = 0;
    /// Vertex buffer, index buffer.
    GLuint m_pBuffersVBO[2] = {0, 0};
};

} // namespace kite
