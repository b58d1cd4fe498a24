#pragma once
// A node that collects anti-aliased dots, thick segments with round caps and
// filled, optionally outlined convex polygons in one vertex buffer and draws
// them all with a single GL draw per frame. The buffer is uploaded again
// only after it changed; it grows (at least doubling) and never shrinks.
// Geometry is in the node's points; colours are floats 0-1, stored per
// vertex as bytes (x 255, truncated). GL thread only.

#include "kite/core/gl/ktVertexTypes.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/sprite_nodes/KTBlendProtocol.h"

#include <vector>

namespace kite {

class KTDrawNode : public KTNode, public KTBlendProtocol
{
public:
    /// A new autoreleased draw node; null when init fails.
    static KTDrawNode* create();

    KTDrawNode() = default;
    /// Deletes the vertex buffer and array object.
    ~KTDrawNode() override;

    /// Program, room for 512 vertices, vertex buffer and array object.
    bool init() override;
    void draw() override;

    /// A round dot: 6 vertices.
    void drawDot(const KTPoint& pos, float radius, const ktColor4F& color);
    /// A band of width 2 x radius with round ends: 18 vertices.
    void drawSegment(const KTPoint& from, const KTPoint& to, float radius, const ktColor4F& color);
    /// A convex polygon of count vertices (at least 3; fewer are refused with
    /// a log line), filled and outlined borderWidth wide when the border is
    /// visible, else with a half-point fringe in the fill colour:
    /// 9 x count - 6 vertices.
    void drawPolygon(const KTPoint* verts, unsigned int count, const ktColor4F& fillColor,
                     float borderWidth, const ktColor4F& borderColor);
    /// Empties the buffer (its room stays).
    void clear();

    ktBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(ktBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }

private:
    /// Room for n more vertices.
    void ensureCapacity(unsigned int n);
    /// Uploads when dirty, then one draw of every vertex.
    void render();
    void append(const ktV2F_C4B_T2F& vertex) { m_tBuffer[m_uBufferCount++] = vertex; }

    GLuint m_uVao = 0;
    GLuint m_uVbo = 0;
    unsigned int m_uBufferCapacity = 0;
    unsigned int m_uBufferCount = 0;
    /// m_uBufferCapacity vertices, the first m_uBufferCount in use.
    std::vector<ktV2F_C4B_T2F> m_tBuffer;
    ktBlendFunc m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    bool m_bDirty = false;
};

} // namespace kite
