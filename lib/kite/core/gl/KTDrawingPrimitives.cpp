/*
 * Draws untextured points, lines, polygons and circles immediately, coloured by a uniform. The
 * public functions turn their points into a flat array of x, y floats and hand it to drawVertices,
 * which takes the program if needed, sets the GL state and issues the draw. The program, its
 * uniform locations and the current colour sit in one shared state that lasts between calls. While
 * the program can't be had, a drawing call does nothing and the next one tries the lookup again.
 */
#include "kite/core/gl/KTDrawingPrimitives.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/objects/KTGeometry.h"

#include <cmath>
#include <vector>

namespace kite {

namespace {

/// 2 pi as the single-precision constant the circle steps by.
constexpr float kTwoPi = 6.2831855f;

struct PrimitivesState {
    KTGLProgram* program = nullptr;
    GLint colorLocation = -1;
    GLint pointSizeLocation = -1;
    ktColor4F color = {1, 1, 1, 1};
    float pointSize = 1;
};

PrimitivesState& state()
{
    static PrimitivesState s_state;
    return s_state;
}

/// The common steps of every primitive: position array only, program and
/// its uniforms in `color`, the vertices (x, y floats) from client memory.
void drawVertices(GLenum mode, const void* vertices, GLsizei count, const ktColor4F& color)
{
    ktDrawInit();
    PrimitivesState& s = state();
    if (s.program == nullptr)
        return;
    // Also binds vertex array object 0; with another one bound, the pointer set below would be
    // recorded in that object instead.
    ktGLEnableVertexAttribs(kKTVertexAttribFlag_Position);
    // GL writes uniforms to the program in use, so this comes before the setters.
    s.program->use();
    s.program->setUniformsForBuiltins();
    s.program->setUniformLocationWith4fv(s.colorLocation, &color.r, 1);
    if (mode == GL_POINTS)
        s.program->setUniformLocationWith1f(s.pointSizeLocation, s.pointSize);
    glVertexAttribPointer(kKTVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glDrawArrays(mode, 0, count);
    ++g_uNumberOfDraws;
}

/// KTPoint is two floats; a copy keeps the layout independent of the class.
std::vector<GLfloat> packed(const KTPoint* points, unsigned int count)
{
    std::vector<GLfloat> xy(size_t(count) * 2);
    for (unsigned int i = 0; i < count; ++i) {
        xy[2 * i] = points[i].x;
        xy[2 * i + 1] = points[i].y;
    }
    return xy;
}

} // namespace

void ktDrawInit()
{
    PrimitivesState& s = state();
    if (s.program != nullptr)
        return;
    s.program = KTShaderCache::sharedShaderCache()->programForKey("ShaderPosition_uColor");
    if (s.program == nullptr)
        return;
    // This reference keeps the program alive until ktDrawFree gives it back.
    s.program->retain();
    s.colorLocation = s.program->getUniformLocationForName("u_color");
    s.pointSizeLocation = s.program->getUniformLocationForName("u_pointSize");
}

void ktDrawFree()
{
    PrimitivesState& s = state();
    if (s.program != nullptr)
        s.program->release();
    s.program = nullptr;
    s.colorLocation = -1;
    s.pointSizeLocation = -1;
}

void ktDrawColor4F(float r, float g, float b, float a)
{
    state().color = {r, g, b, a};
}

void ktDrawPoint(const KTPoint& point)
{
    const GLfloat xy[2] = {point.x, point.y};
    drawVertices(GL_POINTS, xy, 1, state().color);
}

void ktDrawLine(const KTPoint& origin, const KTPoint& destination)
{
    const GLfloat xy[4] = {origin.x, origin.y, destination.x, destination.y};
    drawVertices(GL_LINES, xy, 2, state().color);
}

void ktDrawRect(const KTPoint& origin, const KTPoint& destination)
{
    // Four separate draws, so with the program present g_uNumberOfDraws rises by 4 for one
    // rectangle.
    ktDrawLine(KTPoint(origin.x, origin.y), KTPoint(destination.x, origin.y));
    ktDrawLine(KTPoint(destination.x, origin.y), KTPoint(destination.x, destination.y));
    ktDrawLine(KTPoint(destination.x, destination.y), KTPoint(origin.x, destination.y));
    ktDrawLine(KTPoint(origin.x, destination.y), KTPoint(origin.x, origin.y));
}

void ktDrawSolidRect(const KTPoint& origin, const KTPoint& destination, const ktColor4F& color)
{
    // The corners go round the edge, as the fan needs: (0,0) and (10,5) give (0,0), (10,0),
    // (10,5), (0,5), split into triangles 0-1-2 and 0-2-3.
    const KTPoint corners[4] = {origin, KTPoint(destination.x, origin.y), destination,
                                KTPoint(origin.x, destination.y)};
    ktDrawSolidPoly(corners, 4, color);
}

void ktDrawPoly(const KTPoint* vertices, unsigned int count, bool closePolygon)
{
    if (vertices == nullptr || count == 0)
        return;
    // The packed temporary lives until the end of this statement, so its data stays valid while
    // glDrawArrays reads it.
    drawVertices(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, packed(vertices, count).data(),
                 GLsizei(count), state().color);
}

void ktDrawSolidPoly(const KTPoint* vertices, unsigned int count, const ktColor4F& color)
{
    if (vertices == nullptr || count == 0)
        return;
    drawVertices(GL_TRIANGLE_FAN, packed(vertices, count).data(), GLsizei(count), color);
}

void ktDrawCircle(const KTPoint& center, float radius, float angle, unsigned int segments,
                  bool drawLineToCenter, float scaleX, float scaleY, bool filled)
{
    if (segments == 0)
        return;
    std::vector<GLfloat> xy;
    try {
        // Room for the segments + 1 rim points and the centre; widening before the addition keeps
        // a huge segment count from wrapping to a tiny buffer.
        xy.resize((size_t(segments) + 2) * 2);
    } catch (const std::bad_alloc&) {
        return;
    }
    const float step = kTwoPi / float(segments);
    for (unsigned int j = 0; j <= segments; ++j) {
        const float a = step * float(j) + angle;
        xy[2 * j] = center.x + std::cos(a) * radius * scaleX;
        xy[2 * j + 1] = center.y + std::sin(a) * radius * scaleY;
    }
    // The centre is stored last and drawn only if counted. With 4 segments the rim takes points 0
    // to 4 and the centre is point 5, so 5 or 6 points are drawn.
    xy[2 * (size_t(segments) + 1)] = center.x;
    xy[2 * (size_t(segments) + 1) + 1] = center.y;
    const GLsizei drawn = GLsizei(segments) + (drawLineToCenter ? 2 : 1);
    drawVertices(filled ? GL_TRIANGLE_FAN : GL_LINE_STRIP, xy.data(), drawn, state().color);
}

} // namespace kite
