/*
 * Keeps an array of quads in main memory and copies it to GL buffers when a draw finds it changed.
 * A change is recorded in one of two ways: m_bDirty stands for the whole array, and the span from
 * m_uChangedFirst to m_uChangedEnd covers quads handed out by quadToUpdate. drawNumberOfQuads
 * looks at both, picks a partial or a whole upload, and the upload clears them through
 * setDirty(false). initWithTexture and resizeCapacity set m_uCapacity before they fill indices and
 * buffers, because those steps read it.
 */
#include "kite/core/gl/KTTextureAtlas.h"

#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/gl/ktQuadDrawing.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kite {

namespace {

constexpr size_t kQuadSize = sizeof(ktV3F_C4B_T2F_Quad);
constexpr size_t kIndicesPerQuad = 6;
/// Atlases larger than this are refused: capacities come from files and
/// scripts, and this many quads already take about 400 MB. Beyond
/// kKTMaxQuadsPerDraw quads the atlas draws in chunks.
constexpr unsigned int kMaxCapacity = 1u << 22;

// Zero passes: such an atlas holds no quads until resizeCapacity gives it some.
bool capacityUsable(unsigned int capacity)
{
    if (capacity > kMaxCapacity) {
        KTLog("KTTextureAtlas: capacity %u is above the %u quads allowed", capacity, kMaxCapacity);
        return false;
    }
    return true;
}

/// Reallocates a malloc'd array of oldCount to newCount elements, zeroing the
/// added ones. Null when allocation fails (the old array is then untouched).
template <typename T> T* reallocZeroed(T* array, size_t oldCount, size_t newCount)
{
    // Handled apart because realloc with size 0 differs between C libraries. Null is then a valid
    // result, so callers must test the new count before taking null for a failure.
    if (newCount == 0) {
        free(array);
        return nullptr;
    }
    T* grown = static_cast<T*>(realloc(array, newCount * sizeof(T)));
    if (grown != nullptr && newCount > oldCount)
        memset(grown + oldCount, 0, (newCount - oldCount) * sizeof(T));
    return grown;
}

} // namespace

KTTextureAtlas* KTTextureAtlas::create(const char* file, unsigned int capacity)
{
    KTTextureAtlas* atlas = new KTTextureAtlas();
    return ktAutoreleasedIf(atlas, atlas->initWithFile(file, capacity));
}

KTTextureAtlas* KTTextureAtlas::createWithTexture(KTTexture2D* texture, unsigned int capacity)
{
    KTTextureAtlas* atlas = new KTTextureAtlas();
    return ktAutoreleasedIf(atlas, atlas->initWithTexture(texture, capacity));
}

KTTextureAtlas::KTTextureAtlas()
    : m_pIndices(nullptr), m_uVAOname(0), m_pBuffersVBO{0, 0}, m_bDirty(false), m_uTotalQuads(0),
      m_uCapacity(0), m_pTexture(nullptr), m_pQuads(nullptr)
{
}

KTTextureAtlas::~KTTextureAtlas()
{
    free(m_pQuads);
    free(m_pIndices);
    // The names are still 0 when initialisation stopped before setupVBOandVAO.
    if (m_pBuffersVBO[0] != 0)
        glDeleteBuffers(2, m_pBuffersVBO);
    if (m_uVAOname != 0) {
        glDeleteVertexArraysOES(1, &m_uVAOname);
        ktGLBindVAO(0);
    }
    if (m_pTexture != nullptr)
        m_pTexture->release();
}

bool KTTextureAtlas::initWithFile(const char* file, unsigned int capacity)
{
    KTTexture2D* texture = file ? KTTextureCache::sharedTextureCache()->addImage(file) : nullptr;
    if (texture == nullptr) {
        KTLog("KTTextureAtlas: no texture for %s", file ? file : "(null)");
        return false;
    }
    return initWithTexture(texture, capacity);
}

bool KTTextureAtlas::initWithTexture(KTTexture2D* texture, unsigned int capacity)
{
    if (!capacityUsable(capacity))
        return false;
    m_uTotalQuads = 0;
    m_uCapacity = capacity;
    setTexture(texture);
    m_pQuads = static_cast<ktV3F_C4B_T2F_Quad*>(calloc(capacity, kQuadSize));
    m_pIndices = static_cast<GLushort*>(calloc(size_t(capacity) * kIndicesPerQuad, sizeof(GLushort)));
    // calloc may return null for zero elements, so null counts as a failure only for a nonzero
    // capacity.
    if (capacity > 0 && (m_pQuads == nullptr || m_pIndices == nullptr)) {
        KTLog("KTTextureAtlas: out of memory for %u quads", capacity);
        free(m_pQuads);
        free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        m_uCapacity = 0;
        setTexture(nullptr);
        return false;
    }
    setupIndices();
    setupVBOandVAO();
    if (m_uVAOname == 0) {
        KTLog("KTTextureAtlas: this GL has no vertex array objects");
        return false;
    }
    m_bDirty = true;
    return true;
}

void KTTextureAtlas::setupIndices()
{
    ktFillQuadIndices(m_pIndices, m_uCapacity);
}

void KTTextureAtlas::setupVBOandVAO()
{
    ktCreateQuadBuffers(&m_uVAOname, m_pBuffersVBO, m_pQuads, m_pIndices, m_uCapacity);
}

void KTTextureAtlas::mapBuffers()
{
    // The index buffer binding belongs to the bound vertex array object. Without this unbinding,
    // the calls below would change that object, and binding index buffer 0 at the end would detach
    // its indices.
    ktGLBindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kQuadSize * m_uCapacity), m_pQuads, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    // The result of ktQuadIndexCount is multiplied by six here, so it counts quads, not single
    // indices.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 GLsizeiptr(sizeof(GLushort) * kIndicesPerQuad * ktQuadIndexCount(m_uCapacity)), m_pIndices,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

bool KTTextureAtlas::rangeInside(const char* operation, unsigned int index, unsigned int amount,
                                 unsigned int limit)
{
    // Subtracting instead of adding index and amount keeps a huge amount from wrapping round. With
    // limit 10 and index 8, an amount of 3 fails because only 2 remain; index 10 passes with
    // amount 0 only.
    if (index <= limit && amount <= limit - index)
        return true;
    KTLog("KTTextureAtlas: %s of %u quads at %u is outside the %u quads", operation, amount, index,
          limit);
    return false;
}

void KTTextureAtlas::updateQuad(const ktV3F_C4B_T2F_Quad* quad, unsigned int index)
{
    if (quad == nullptr)
        return;
    if (ktV3F_C4B_T2F_Quad* target = quadToUpdate(index))
        *target = *quad;
}

ktV3F_C4B_T2F_Quad* KTTextureAtlas::quadToUpdate(unsigned int index)
{
    if (!rangeInside("updateQuad", index, 1, m_uCapacity))
        return nullptr;
    // An index beyond the current total also brings the quads in between into use, with whatever
    // the array holds there.
    m_uTotalQuads = std::max(index + 1, m_uTotalQuads);
    if (m_uChangedEnd == m_uChangedFirst) {
        m_uChangedFirst = index;
        m_uChangedEnd = index + 1;
    } else {
        // One span covers all changes, including untouched quads between them: updates at 3 and 9
        // give first 3 and end 10.
        m_uChangedFirst = std::min(m_uChangedFirst, index);
        m_uChangedEnd = std::max(m_uChangedEnd, index + 1);
    }
    return &m_pQuads[index];
}

void KTTextureAtlas::insertQuad(const ktV3F_C4B_T2F_Quad* quad, unsigned int index)
{
    // Checking an amount of 0 against the total lets index equal the total, which appends. The
    // capacity test comes first so that the shift below has a free slot at the end.
    if (quad == nullptr || m_uTotalQuads >= m_uCapacity ||
        !rangeInside("insertQuad", index, 0, m_uTotalQuads))
        return;
    memmove(&m_pQuads[index + 1], &m_pQuads[index], (m_uTotalQuads - index) * kQuadSize);
    ++m_uTotalQuads;
    m_pQuads[index] = *quad;
    m_bDirty = true;
}

void KTTextureAtlas::removeQuadAtIndex(unsigned int index)
{
    removeQuadsAtIndex(index, 1);
}

void KTTextureAtlas::removeQuadsAtIndex(unsigned int index, unsigned int amount)
{
    if (!rangeInside("removeQuadsAtIndex", index, amount, m_uTotalQuads))
        return;
    unsigned int end = index + amount;
    // With 10 quads, removing 3 at index 2 moves the 5 quads from index 5 down to 2 and leaves a
    // total of 7.
    memmove(&m_pQuads[index], &m_pQuads[end], (m_uTotalQuads - end) * kQuadSize);
    m_uTotalQuads -= amount;
    m_bDirty = true;
}

void KTTextureAtlas::removeAllQuads()
{
    m_uTotalQuads = 0;
}

bool KTTextureAtlas::resizeCapacity(unsigned int newCapacity)
{
    if (newCapacity == m_uCapacity)
        return true;
    if (!capacityUsable(newCapacity))
        return false;
    ktV3F_C4B_T2F_Quad* quads = reallocZeroed(m_pQuads, m_uCapacity, newCapacity);
    // A successful realloc has already given up the old block, so the new pointer is stored at
    // once, even if the indices fail next. On failure the member still points to the old block,
    // which the cleanup below frees.
    if (quads != nullptr || newCapacity == 0)
        m_pQuads = quads;
    GLushort* indices =
        reallocZeroed(m_pIndices, size_t(m_uCapacity) * kIndicesPerQuad, size_t(newCapacity) * kIndicesPerQuad);
    if (indices != nullptr || newCapacity == 0)
        m_pIndices = indices;
    if (newCapacity > 0 && (quads == nullptr || indices == nullptr)) {
        KTLog("KTTextureAtlas: out of memory for %u quads", newCapacity);
        free(m_pQuads);
        free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        m_uTotalQuads = 0;
        // Capacity 0 makes the range checks refuse edits of one or more quads, so the null arrays
        // are not written to.
        m_uCapacity = 0;
        return false;
    }
    m_uTotalQuads = std::min(m_uTotalQuads, newCapacity);
    m_uCapacity = newCapacity;
    setupIndices();
    mapBuffers();
    // Forces a whole upload at the next draw, which also brings m_uUploadedQuads up to date with
    // the new buffer.
    m_bDirty = true;
    return true;
}

void KTTextureAtlas::increaseTotalQuadsWith(unsigned int amount)
{
    // Growth that does not fit is refused, not shortened: total 8 plus 3 at capacity 10 stays 8.
    if (rangeInside("increaseTotalQuadsWith", m_uTotalQuads, amount, m_uCapacity))
        m_uTotalQuads += amount;
}

void KTTextureAtlas::moveQuadsFromIndex(unsigned int oldIndex, unsigned int amount,
                                        unsigned int newIndex)
{
    if (oldIndex == newIndex || !rangeInside("moveQuadsFromIndex", oldIndex, amount, m_uCapacity) ||
        !rangeInside("moveQuadsFromIndex", newIndex, amount, m_uCapacity))
        return;
    // The run is copied out first because shifting the quads it passes over overwrites its old
    // place. Moving 2 quads from index 1 to 4 turns A B C D E F G into A D E F B C G.
    std::vector<ktV3F_C4B_T2F_Quad> run(m_pQuads + oldIndex, m_pQuads + oldIndex + amount);
    if (newIndex > oldIndex)
        memmove(&m_pQuads[oldIndex], &m_pQuads[oldIndex + amount], (newIndex - oldIndex) * kQuadSize);
    else
        memmove(&m_pQuads[newIndex + amount], &m_pQuads[newIndex], (oldIndex - newIndex) * kQuadSize);
    std::copy(run.begin(), run.end(), m_pQuads + newIndex);
    m_bDirty = true;
}

void KTTextureAtlas::moveQuadsFromIndex(unsigned int index, unsigned int newIndex)
{
    if (!rangeInside("moveQuadsFromIndex", index, 0, m_uTotalQuads))
        return;
    // The total does not change here. With 10 quads, moving index 6 to 8 fills slots 8 to 11, and
    // slots 10 and 11 are not drawn until the total grows.
    unsigned int amount = m_uTotalQuads - index;
    if (rangeInside("moveQuadsFromIndex", newIndex, amount, m_uCapacity))
        memmove(&m_pQuads[newIndex], &m_pQuads[index], amount * kQuadSize);
}

void KTTextureAtlas::fillWithEmptyQuadsFromIndex(unsigned int index, unsigned int amount)
{
    // A zeroed quad has its four corners at one point, so it covers no pixels while still counting
    // as used.
    if (rangeInside("fillWithEmptyQuadsFromIndex", index, amount, m_uCapacity))
        memset(&m_pQuads[index], 0, amount * kQuadSize);
}

void KTTextureAtlas::drawQuads()
{
    drawNumberOfQuads(m_uTotalQuads, 0);
}

void KTTextureAtlas::uploadQuads()
{
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    // Re-specifying the whole store with its data lets a GPU driver give
    // the buffer new storage instead of waiting for draws that still read
    // it, and lets one that can (Mesa's, at an unchanged size) copy into the
    // storage it has instead of allocating: one copy of the quads either way.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kQuadSize * m_uTotalQuads), m_pQuads, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The buffer now has room for exactly this many quads, which bounds later partial uploads.
    m_uUploadedQuads = m_uTotalQuads;
    setDirty(false);
}

// The changed span must end inside the uploaded quads, since glBufferSubData cannot enlarge a
// buffer. With 100 quads in use, a span of 25 goes up in place and one of 26 causes a whole
// upload.
bool KTTextureAtlas::onlyChangedQuadsNeedUpload() const
{
    // A few quads go up in place; a large share re-specifies the buffer in
    // one go, which needs no wait for draws that still read it.
    return !m_bDirty && m_uChangedEnd <= m_uUploadedQuads
           && (m_uChangedEnd - m_uChangedFirst) * 4 <= m_uTotalQuads;
}

void KTTextureAtlas::uploadChangedQuads()
{
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(kQuadSize * m_uChangedFirst),
                    GLsizeiptr(kQuadSize * (m_uChangedEnd - m_uChangedFirst)), m_pQuads + m_uChangedFirst);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    setDirty(false);
}

void KTTextureAtlas::setDirty(bool dirty)
{
    m_bDirty = dirty;
    // The span is emptied in both cases: a whole upload covers it, and a clean atlas has none.
    m_uChangedFirst = m_uChangedEnd = 0;
}

void KTTextureAtlas::drawNumberOfQuads(unsigned int n, unsigned int start)
{
    // Returning here keeps the subtraction below from wrapping. With 10 quads, start 8 and n 5
    // draw 2.
    if (start >= m_uTotalQuads)
        return;
    n = std::min(n, m_uTotalQuads - start);
    if (n == 0)
        return;
    ktGLBindTexture2D(m_pTexture ? m_pTexture->getName() : 0);
    if (isDirty()) {
        if (onlyChangedQuadsNeedUpload())
            uploadChangedQuads();
        else
            uploadQuads();
    }
    ktDrawQuads(m_uVAOname, m_pBuffersVBO[0], start, n);
}

void KTTextureAtlas::setTexture(KTTexture2D* texture)
{
    if (texture == m_pTexture)
        return;
    ktAssignRetained(m_pTexture, texture);
}

ktV3F_C4B_T2F_Quad* KTTextureAtlas::getQuads()
{
    // Set on every call, even for reading. The next upload clears it, so writing later through a
    // kept pointer needs another getQuads or setDirty(true), and resizeCapacity may move the
    // array.
    m_bDirty = true;
    return m_pQuads;
}

void KTTextureAtlas::setQuads(ktV3F_C4B_T2F_Quad* quads)
{
    if (quads == m_pQuads)
        return;
    free(m_pQuads);
    m_pQuads = quads;
}

} // namespace kite
