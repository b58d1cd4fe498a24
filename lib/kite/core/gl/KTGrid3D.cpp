/*
 * Builds and draws a connected triangle mesh whose points can be moved one by one. The base
 * class's init calls calculateVertexPoints, which fills the drawn vertices, their untouched copy,
 * the texture coordinates and the indices. Effects then read originalVertex, write through
 * setVertex, and blit draws the result.
 */
#include "kite/core/gl/KTGrid3D.h"

#include "kite/core/platform/ios/KTCommon.h"

namespace kite {

KTGrid3D* KTGrid3D::create(const KTSize& gridSize)
{
    KTGrid3D* grid = new KTGrid3D();
    if (!grid->initWithSize(gridSize)) {
        grid->release();
        return nullptr;
    }
    grid->autorelease();
    return grid;
}

bool KTGrid3D::calculateVertexPoints()
{
    const unsigned int c = columns();
    const unsigned int r = rows();
    const size_t points = size_t(c + 1) * (r + 1);
    m_vertices.assign(points * 3, 0.0f);
    m_texCoordinates.assign(points * 2, 0.0f);
    m_indices.assign(size_t(c) * r * 6, 0);

    for (unsigned int x = 0; x < c; ++x) {
        for (unsigned int y = 0; y < r; ++y) {
            const float x1 = float(x) * m_tStep.x;
            const float x2 = x1 + m_tStep.x;
            const float y1 = float(y) * m_tStep.y;
            const float y2 = y1 + m_tStep.y;
            const unsigned short a = static_cast<unsigned short>(x * (r + 1) + y);
            const unsigned short b = static_cast<unsigned short>((x + 1) * (r + 1) + y);
            const unsigned short cc = static_cast<unsigned short>((x + 1) * (r + 1) + y + 1);
            const unsigned short d = static_cast<unsigned short>(x * (r + 1) + y + 1);
            // Two triangles share the diagonal b-d. With 3 rows, cell (1, 2) has a = 1 * 4 + 2 =
            // 6, b = 10, cc = 11 and d = 7, giving 6, 10, 7 and 10, 11, 7. The base's vertex limit
            // keeps these numbers within 16 bits.
            const unsigned short cell[6] = {a, b, d, b, cc, d};
            std::copy(cell, cell + 6, m_indices.begin() + (size_t(y) * c + x) * 6);

            const unsigned short corners[4] = {a, b, cc, d};
            const float xs[4] = {x1, x2, x2, x1};
            const float ys[4] = {y1, y1, y2, y2};
            for (int i = 0; i < 4; ++i) {
                m_vertices[size_t(corners[i]) * 3] = xs[i];
                m_vertices[size_t(corners[i]) * 3 + 1] = ys[i];
                m_vertices[size_t(corners[i]) * 3 + 2] = 0;
                // Texture coordinates come from the undeformed position and are not touched by
                // setVertex, so a moved point drags its piece of the picture along.
                m_texCoordinates[size_t(corners[i]) * 2] = texCoordX(xs[i]);
                m_texCoordinates[size_t(corners[i]) * 2 + 1] = texCoordY(ys[i]);
            }
        }
    }
    m_originalVertices = m_vertices;
    return true;
}

long KTGrid3D::pointIndex(const KTPoint& pos) const
{
    const float index = pos.x * float(rows() + 1) + pos.y;
    // y needs its own upper check: with 3 rows, (0, 4) would give index 4, which is point (1, 0).
    // Too large an x is caught by the point count, and NaN fails the negated comparison before any
    // conversion to an integer.
    if (!(pos.x >= 0 && pos.y >= 0 && pos.y <= float(rows()) && index >= 0 &&
          index < float(m_vertices.size() / 3))) {
        KTLog("KTGrid3D: no point at (%g, %g)", pos.x, pos.y);
        return -1;
    }
    return long(index);
}

ktVertex3F KTGrid3D::originalVertex(const KTPoint& pos)
{
    const long i = pointIndex(pos);
    if (i < 0)
        return {0, 0, 0};
    const float* v = &m_originalVertices[size_t(i) * 3];
    return {v[0], v[1], v[2]};
}

ktVertex3F KTGrid3D::vertex(const KTPoint& pos)
{
    const long i = pointIndex(pos);
    if (i < 0)
        return {0, 0, 0};
    const float* v = &m_vertices[size_t(i) * 3];
    return {v[0], v[1], v[2]};
}

void KTGrid3D::setVertex(const KTPoint& pos, const ktVertex3F& vertex)
{
    const long i = pointIndex(pos);
    if (i < 0)
        return;
    float* v = &m_vertices[size_t(i) * 3];
    v[0] = vertex.x;
    v[1] = vertex.y;
    v[2] = vertex.z;
}

void KTGrid3D::blit()
{
    drawMesh(m_vertices.data(), m_texCoordinates.data(), m_indices.data(), unsigned(m_indices.size()));
}

void KTGrid3D::reuse()
{
    if (m_nReuseGrid > 0) {
        // The deformed mesh becomes the new starting shape, so the next effect continues from it
        // instead of from the flat grid.
        m_originalVertices = m_vertices;
        --m_nReuseGrid;
    }
}

} // namespace kite
