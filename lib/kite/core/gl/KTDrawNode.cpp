/*
 * Collects dots, segments and polygons as coloured triangles in one growing array and draws them
 * in a single call. Each shape method reserves room, appends its vertices and marks the buffer
 * dirty; render uploads the array only when it is dirty, so unchanged shapes cost no upload in
 * later frames. Shapes pile up until clear. Texture coordinates carry no image position but the
 * place across a shape, from 0 in the middle to length 1 at the edge.
 */
#include "kite/core/gl/KTDrawNode.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/objects/KTPointExtension.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <algorithm>
#include <cstddef>

namespace kite {

namespace {

constexpr unsigned int kInitialCapacity = 512;
constexpr GLsizei kStride = sizeof(ktV2F_C4B_T2F);

// Channels are expected in 0 to 1. The conversion cuts off the fraction, so 0.5 gives 127.
ktColor4B bytes(const ktColor4F& c)
{
    return {GLubyte(c.r * 255), GLubyte(c.g * 255), GLubyte(c.b * 255), GLubyte(c.a * 255)};
}

ktV2F_C4B_T2F vertex(const KTPoint& p, const ktColor4B& color, const KTPoint& tex)
{
    return {{p.x, p.y}, color, {tex.x, tex.y}};
}

} // namespace

KTDrawNode* KTDrawNode::create()
{
    KTDrawNode* node = new KTDrawNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

KTDrawNode::~KTDrawNode()
{
    if (m_uVbo != 0)
        glDeleteBuffers(1, &m_uVbo);
    if (m_uVao != 0) {
        glDeleteVertexArraysOES(1, &m_uVao);
        ktGLBindVAO(0);
    }
}

bool KTDrawNode::init()
{
    m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    setShaderProgram(KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionLengthTextureColor"));
    // This must come before the upload below, which reads the full capacity from the array.
    ensureCapacity(kInitialCapacity);

    glGenVertexArraysOES(1, &m_uVao);
    ktGLBindVAO(m_uVao);
    glGenBuffers(1, &m_uVbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kStride) * m_uBufferCapacity, m_tBuffer.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(kKTVertexAttrib_Position);
    // The vertex array object records these pointers along with the buffer bound at this moment.
    // That is why render only needs to bind the vertex array before drawing.
    glVertexAttribPointer(kKTVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(ktV2F_C4B_T2F, vertices)));
    glEnableVertexAttribArray(kKTVertexAttrib_Color);
    glVertexAttribPointer(kKTVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          reinterpret_cast<const void*>(offsetof(ktV2F_C4B_T2F, colors)));
    glEnableVertexAttribArray(kKTVertexAttrib_TexCoords);
    glVertexAttribPointer(kKTVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(ktV2F_C4B_T2F, texCoords)));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ktGLBindVAO(0);
    m_bDirty = true;
    return true;
}

void KTDrawNode::ensureCapacity(unsigned int n)
{
    if (m_uBufferCapacity >= m_uBufferCount + n)
        return;
    // Grows by at least the current size, which keeps repeated appends cheap: a full 512 with 18
    // more wanted becomes 1024. A request larger than the capacity adds its own size instead, so
    // one step is always enough.
    m_uBufferCapacity += std::max(m_uBufferCapacity, n);
    m_tBuffer.resize(m_uBufferCapacity);
}

void KTDrawNode::render()
{
    if (m_bDirty) {
        glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
        // The whole capacity is uploaded, which also resizes the GL buffer after the array has
        // grown; the draw call below limits itself to the vertices in use.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kStride) * m_uBufferCapacity, m_tBuffer.data(), GL_STREAM_DRAW);
        m_bDirty = false;
    }
    ktGLBindVAO(m_uVao);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(m_uBufferCount));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ++g_uNumberOfDraws;
}

void KTDrawNode::draw()
{
    if (prepareLeafDraw(m_tBlendFunc))
        render();
}

void KTDrawNode::drawDot(const KTPoint& pos, float radius, const ktColor4F& color)
{
    ensureCapacity(6);
    const ktColor4B c = bytes(color);
    const float x = pos.x;
    const float y = pos.y;
    const float r = radius;
    // Two triangles form a square of side 2r. The texture coordinates are the offset from the
    // centre divided by r, so the circle lies where their length is 1.
    append(vertex(KTPoint(x - r, y - r), c, KTPoint(-1, -1)));
    append(vertex(KTPoint(x - r, y + r), c, KTPoint(-1, 1)));
    append(vertex(KTPoint(x + r, y + r), c, KTPoint(1, 1)));
    append(vertex(KTPoint(x - r, y - r), c, KTPoint(-1, -1)));
    append(vertex(KTPoint(x + r, y + r), c, KTPoint(1, 1)));
    append(vertex(KTPoint(x + r, y - r), c, KTPoint(1, -1)));
    m_bDirty = true;
}

void KTDrawNode::drawSegment(const KTPoint& from, const KTPoint& to, float radius, const ktColor4F& color)
{
    ensureCapacity(18);
    const ktColor4B c = bytes(color);
    const KTPoint a = from;
    const KTPoint b = to;
    const KTPoint n = ktpNormalize(ktpPerp(ktpSub(b, a)));
    // Turning by a right angle twice reverses the direction, so t points from the end b back
    // towards a. For a (0, 0), b (10, 0) and radius 2 the corners p0, p1, p6 and p7 span x -2 to
    // 12 and y -2 to 2, which leaves room for a cap at both ends.
    const KTPoint t = ktpPerp(n);
    const KTPoint nw = ktpMult(n, radius);
    const KTPoint tw = ktpMult(t, radius);
    const KTPoint p0 = ktpSub(b, ktpAdd(nw, tw));
    const KTPoint p1 = ktpAdd(b, ktpSub(nw, tw));
    const KTPoint p2 = ktpSub(b, nw);
    const KTPoint p3 = ktpAdd(b, nw);
    const KTPoint p4 = ktpSub(a, nw);
    const KTPoint p5 = ktpAdd(a, nw);
    const KTPoint p6 = ktpSub(a, ktpSub(nw, tw));
    const KTPoint p7 = ktpAdd(a, ktpAdd(nw, tw));
    const KTPoint minusN = ktpNeg(n);

    // Six triangles follow: two for the cap at b, two for the body and two for the cap at a. Each
    // texture coordinate is the vertex's offset from the nearer end point in units of the radius,
    // and must stay paired with its position.
    append(vertex(p0, c, ktpNeg(ktpAdd(n, t))));
    append(vertex(p1, c, ktpSub(n, t)));
    append(vertex(p2, c, minusN));

    append(vertex(p3, c, n));
    append(vertex(p1, c, ktpSub(n, t)));
    append(vertex(p2, c, minusN));

    append(vertex(p3, c, n));
    append(vertex(p4, c, minusN));
    append(vertex(p2, c, minusN));

    append(vertex(p3, c, n));
    append(vertex(p4, c, minusN));
    append(vertex(p5, c, n));

    append(vertex(p6, c, ktpSub(t, n)));
    append(vertex(p4, c, minusN));
    append(vertex(p5, c, n));

    append(vertex(p6, c, ktpSub(t, n)));
    append(vertex(p7, c, ktpAdd(n, t)));
    append(vertex(p5, c, n));
    m_bDirty = true;
}

void KTDrawNode::drawPolygon(const KTPoint* verts, unsigned int count, const ktColor4F& fillColor,
                             float borderWidth, const ktColor4F& borderColor)
{
    if (verts == nullptr || count < 3) {
        KTLog("KTDrawNode: drawPolygon needs at least 3 vertices (got %u)", verts == nullptr ? 0 : count);
        return;
    }
    std::vector<KTPoint> offsets(count);
    std::vector<KTPoint> normals(count);
    for (unsigned int i = 0; i < count; ++i) {
        // Adding count before subtracting keeps the unsigned index from wrapping at i = 0.
        const KTPoint& prev = verts[(i + count - 1) % count];
        const KTPoint& cur = verts[i];
        const KTPoint& next = verts[(i + 1) % count];
        const KTPoint na = ktpNormalize(ktpPerp(ktpSub(cur, prev)));
        const KTPoint nb = ktpNormalize(ktpPerp(ktpSub(next, cur)));
        // Moving a corner by this offset shifts both of its edges by exactly 1 along their
        // normals. Normals (1, 0) and (0, 1) have dot product 0 and give (1, 1). Reversing the
        // vertex order flips the normals and so swaps the inner and outer sides.
        offsets[i] = ktpMult(ktpAdd(na, nb), 1.0f / (ktpDot(na, nb) + 1.0f));
        normals[i] = nb;
    }

    const bool outline = borderColor.a > 0 && borderWidth > 0;
    // The fill takes 3 * (count - 2) vertices and the edge strip 6 * count; a square needs 6 + 24
    // = 30.
    ensureCapacity(9 * count - 6);

    const ktColor4B fill = bytes(fillColor);
    // Without an outline the fill is pulled in by half a unit and the strip, in the fill colour,
    // covers the rest. With one, the fill reaches the vertices and the strip is drawn over its
    // rim.
    const float inset = outline ? 0.0f : 0.5f;
    const KTPoint zero(0, 0);
    auto inner = [&](unsigned int i) { return ktpSub(verts[i], ktpMult(offsets[i], inset)); };
    // The triangles fan out from vertex 0, which suits convex polygons; on a concave one they can
    // cover area outside the outline.
    for (unsigned int i = 2; i < count; ++i) {
        append(vertex(inner(0), fill, zero));
        append(vertex(inner(i - 1), fill, zero));
        append(vertex(inner(i), fill, zero));
    }

    // The strip reaches w to both sides of the edge, so a borderWidth of 3 gives a strip 6 units
    // wide.
    const float w = outline ? borderWidth : 0.5f;
    const ktColor4B edge = outline ? bytes(borderColor) : fill;
    for (unsigned int i = 0; i < count; ++i) {
        const unsigned int j = (i + 1) % count;
        const KTPoint n = normals[i];
        // An outline runs from -n to n, with its middle on the polygon's edge. A plain fill runs
        // from 0 to n, so only its outer side counts as an edge.
        const KTPoint innerTex = outline ? ktpNeg(n) : zero;
        const ktV2F_C4B_T2F inner0 = vertex(ktpSub(verts[i], ktpMult(offsets[i], w)), edge, innerTex);
        const ktV2F_C4B_T2F inner1 = vertex(ktpSub(verts[j], ktpMult(offsets[j], w)), edge, innerTex);
        const ktV2F_C4B_T2F outer0 = vertex(ktpAdd(verts[i], ktpMult(offsets[i], w)), edge, n);
        const ktV2F_C4B_T2F outer1 = vertex(ktpAdd(verts[j], ktpMult(offsets[j], w)), edge, n);
        append(inner0);
        append(inner1);
        append(outer1);
        append(inner0);
        append(outer0);
        append(outer1);
    }
    m_bDirty = true;
}

void KTDrawNode::clear()
{
    // Only the count is reset. The array keeps its capacity, so redrawing a similar amount needs
    // no new allocation.
    m_uBufferCount = 0;
    m_bDirty = true;
}

} // namespace kite
