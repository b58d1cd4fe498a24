#include "kite/core/gl/KTQuadBatcher.h"

#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/gl/ktQuadDrawing.h"

#include <EGL/egl.h>

#include <algorithm>
#include <cstring>

namespace kite {

namespace {

constexpr size_t kQuadSize = sizeof(ktV3F_C4B_T2F_Quad);

// A model-view with a projective row would need w per vertex, which the
// batch's three-component vertices cannot carry.
bool isAffine(const kmMat4& m)
{
    return m.mat[3] == 0 && m.mat[7] == 0 && m.mat[11] == 0 && m.mat[15] == 1;
}

void transformVertex(const kmMat4& m, const ktV3F_C4B_T2F& in, ktV3F_C4B_T2F& out)
{
    ktTransformVertex(m, in.vertices.x, in.vertices.y, in.vertices.z, out.vertices);
    out.colors = in.colors;
    out.texCoords = in.texCoords;
}

} // namespace

KTQuadBatcher& KTQuadBatcher::shared()
{
    static KTQuadBatcher batcher;
    return batcher;
}

bool KTQuadBatcher::append(const ktV3F_C4B_T2F_Quad* quads, unsigned int n, KTGLProgram* program, GLuint texture,
                           const ktBlendFunc& blend, const ktColor4B* color)
{
    const kmMat4* modelview = batchableModelview(program);
    if (modelview == nullptr)
        return false;
    if (n == 0)
        return true;
    enterRun(program, texture, blend);
    appendTransformed(quads, n, *modelview, color);
    return true;
}

ktV3F_C4B_T2F_Quad* KTQuadBatcher::appendInPlace(KTGLProgram* program, GLuint texture, const ktBlendFunc& blend,
                                                 const kmMat4*& modelview)
{
    modelview = batchableModelview(program);
    if (modelview == nullptr)
        return nullptr;
    enterRun(program, texture, blend);
    return growPending(1);
}

const kmMat4* KTQuadBatcher::batchableModelview(KTGLProgram* program)
{
    if (program == nullptr || !program->isQuadBatchable())
        return nullptr;
    // Read in place: every quad of the frame comes through here, and a
    // copy of the matrices read straight back stalls on its own stores.
    const kmMat4* modelview = kmGLCurrentMatrix(KM_GL_MODELVIEW);
    return isAffine(*modelview) ? modelview : nullptr;
}

void KTQuadBatcher::enterRun(KTGLProgram* program, GLuint texture, const ktBlendFunc& blend)
{
    const kmMat4& projection = *kmGLCurrentMatrix(KM_GL_PROJECTION);
    if (!continuesRun(program, texture, blend, projection)) {
        flush();
        startRun(program, texture, blend, projection);
    }
}

bool KTQuadBatcher::continuesRun(KTGLProgram* program, GLuint texture, const ktBlendFunc& blend,
                                 const kmMat4& projection) const
{
    return m_uPending != 0 && program == m_pProgram && texture == m_uTexture && blend.src == m_tBlend.src
           && blend.dst == m_tBlend.dst && std::memcmp(&projection, &m_tProjection, sizeof projection) == 0;
}

void KTQuadBatcher::startRun(KTGLProgram* program, GLuint texture, const ktBlendFunc& blend,
                             const kmMat4& projection)
{
    // Held until the run is drawn: the node that brought it may go first.
    program->retain();
    if (m_pProgram != nullptr)
        m_pProgram->release();
    m_pProgram = program;
    m_uTexture = texture;
    m_tBlend = blend;
    m_tProjection = projection;
}

ktV3F_C4B_T2F_Quad* KTQuadBatcher::growPending(unsigned int n)
{
    // The storage is kept when a run is drawn and only grows (doubling):
    // after the first frames, appending neither allocates nor clears.
    if (m_uPending + n > m_tPending.size())
        m_tPending.resize(std::max<size_t>(m_uPending + n, 2 * m_tPending.size()));
    ktV3F_C4B_T2F_Quad* out = m_tPending.data() + m_uPending;
    m_uPending += n;
    return out;
}

void KTQuadBatcher::appendTransformed(const ktV3F_C4B_T2F_Quad* quads, unsigned int n, const kmMat4& modelview,
                                      const ktColor4B* color)
{
    ktV3F_C4B_T2F_Quad* out = growPending(n);
    for (unsigned int i = 0; i < n; ++i) {
        transformVertex(modelview, quads[i].tl, out[i].tl);
        transformVertex(modelview, quads[i].bl, out[i].bl);
        transformVertex(modelview, quads[i].tr, out[i].tr);
        transformVertex(modelview, quads[i].br, out[i].br);
        if (color == nullptr)
            continue;
        out[i].tl.colors = out[i].bl.colors = out[i].tr.colors = out[i].br.colors = *color;
    }
}

void KTQuadBatcher::drawPending()
{
    const unsigned int n = m_uPending;
    reserveBufferRoom(n);
    const unsigned int start = m_uUsed;
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffers[0]);
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(kQuadSize * start), GLsizeiptr(kQuadSize * n), m_tPending.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_uUsed += n;
    // Emptied before drawing: ktDrawQuads flushes, and must find nothing.
    m_uPending = 0;

    KTGLProgram* program = m_pProgram;
    m_pProgram = nullptr;
    program->use();
    kmMat4 identity;
    kmMat4Identity(&identity);
    program->setUniformsForBuiltins(m_tProjection, identity);
    ktGLBlendFunc(m_tBlend.src, m_tBlend.dst);
    ktGLBindTexture2D(m_uTexture);
    ktDrawQuads(m_uVAO, m_pBuffers[0], start, n);
    // Draws that follow set their attribute pointers on the default array.
    ktGLBindVAO(0);
    program->release();
}

void KTQuadBatcher::reserveBufferRoom(unsigned int n)
{
    void* context = eglGetCurrentContext();
    if (context != m_pContext) {
        // The names belong to a context that is gone or not current.
        m_pContext = context;
        m_uVAO = 0;
        m_uCapacity = 0;
        m_uUsed = 0;
    }
    if (m_uVAO == 0) {
        // One index buffer serves every draw: ktDrawQuads addresses at most
        // kKTMaxQuadsPerDraw quads per call.
        std::vector<GLushort> indices(size_t(kKTMaxQuadsPerDraw) * 6);
        ktFillQuadIndices(indices.data(), kKTMaxQuadsPerDraw);
        m_uCapacity = kKTMaxQuadsPerDraw;
        ktCreateQuadBuffers(&m_uVAO, m_pBuffers, nullptr, indices.data(), m_uCapacity);
    }
    if (m_uUsed + n <= m_uCapacity)
        return;
    unsigned int capacity = m_uCapacity;
    while (capacity < m_uUsed + n)
        capacity *= 2;
    // The quads already written this frame are drawn: new storage may
    // start undefined below m_uUsed.
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kQuadSize * capacity), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_uCapacity = capacity;
}

void KTQuadBatcher::endFrame()
{
    flush();
    m_uUsed = 0;
}

void KTQuadBatcher::discardPending()
{
    m_uPending = 0;
    if (m_pProgram != nullptr)
        m_pProgram->release();
    m_pProgram = nullptr;
}

} // namespace kite
