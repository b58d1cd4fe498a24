/*
 * Builds, edits and draws a mesh in which each cell owns its four corners, so neighbouring tiles
 * share no vertex and can move apart. calculateVertexPoints must fill the arrays before tiles are
 * read or drawn. setTile changes only the vertices that blit draws, while originalTile reads a
 * separate copy, which reuse replaces with the current positions.
 */
#include "kite/core/gl/KTTiledGrid3D.h"

#include "kite/core/platform/ios/KTCommon.h"

namespace kite {

// blit passes the quads as a plain float pointer, so padding between the corners would shift every
// later vertex.
static_assert(sizeof(ktQuad3) == 12 * sizeof(float), "tiles are drawn as packed vertices");

KTTiledGrid3D* KTTiledGrid3D::create(const KTSize& gridSize)
{
    KTTiledGrid3D* grid = new KTTiledGrid3D();
    if (!grid->initWithSize(gridSize)) {
        grid->release();
        return nullptr;
    }
    grid->autorelease();
    return grid;
}

bool KTTiledGrid3D::calculateVertexPoints()
{
    const unsigned int c = columns();
    const unsigned int r = rows();
    const size_t tiles = size_t(c) * r;
    m_vertices.assign(tiles, ktQuad3{});
    m_texCoordinates.assign(tiles * 8, 0.0f);
    m_indices.assign(tiles * 6, 0);

    for (unsigned int x = 0; x < c; ++x) {
        for (unsigned int y = 0; y < r; ++y) {
            // Columns follow one another: with 4 rows, tile (2, 1) has index 9 and its corners
            // start at vertex 36.
            const size_t i = size_t(x) * r + y;
            const float x1 = float(x) * m_tStep.x;
            const float x2 = x1 + m_tStep.x;
            const float y1 = float(y) * m_tStep.y;
            const float y2 = y1 + m_tStep.y;
            m_vertices[i] = {{x1, y1, 0}, {x2, y1, 0}, {x1, y2, 0}, {x2, y2, 0}};
            const float tex[8] = {texCoordX(x1), texCoordY(y1), texCoordX(x2), texCoordY(y1),
                                  texCoordX(x1), texCoordY(y2), texCoordX(x2), texCoordY(y2)};
            std::copy(tex, tex + 8, m_texCoordinates.begin() + i * 8);
            const unsigned short first = static_cast<unsigned short>(i * 4);
            // Two triangles, corners 0 1 2 and 1 2 3, share the diagonal from bottom right to top
            // left.
            const unsigned short quad[6] = {first, static_cast<unsigned short>(first + 1),
                                            static_cast<unsigned short>(first + 2),
                                            static_cast<unsigned short>(first + 1),
                                            static_cast<unsigned short>(first + 2),
                                            static_cast<unsigned short>(first + 3)};
            std::copy(quad, quad + 6, m_indices.begin() + i * 6);
        }
    }
    m_originalVertices = m_vertices;
    return true;
}

long KTTiledGrid3D::tileIndex(const KTPoint& pos) const
{
    const float index = pos.x * float(rows()) + pos.y;
    // The row needs its own check: with 4 rows, (0, 4) would give index 4, which is tile (1, 0).
    // The negated form also rejects NaN.
    if (!(pos.x >= 0 && pos.y >= 0 && pos.y < float(rows()) && index >= 0 &&
          index < float(m_vertices.size()))) {
        KTLog("KTTiledGrid3D: no tile at (%g, %g)", pos.x, pos.y);
        return -1;
    }
    return long(index);
}

ktQuad3 KTTiledGrid3D::originalTile(const KTPoint& pos)
{
    const long i = tileIndex(pos);
    return i < 0 ? ktQuad3{} : m_originalVertices[size_t(i)];
}

ktQuad3 KTTiledGrid3D::tile(const KTPoint& pos)
{
    const long i = tileIndex(pos);
    return i < 0 ? ktQuad3{} : m_vertices[size_t(i)];
}

void KTTiledGrid3D::setTile(const KTPoint& pos, const ktQuad3& coords)
{
    const long i = tileIndex(pos);
    if (i >= 0)
        m_vertices[size_t(i)] = coords;
}

void KTTiledGrid3D::blit()
{
    drawMesh(&m_vertices.data()->bl.x, m_texCoordinates.data(), m_indices.data(), unsigned(m_indices.size()));
}

void KTTiledGrid3D::reuse()
{
    // Each pending reuse is consumed by one call; at 0 the original positions stay.
    if (m_nReuseGrid > 0) {
        m_originalVertices = m_vertices;
        --m_nReuseGrid;
    }
}

} // namespace kite
