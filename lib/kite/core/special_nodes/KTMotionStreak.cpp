/*
 * Keeps a list of recent positions, each with its remaining life, and draws them as one textured
 * triangle strip. setPosition only records where the ribbon should go; update then ages the
 * points, appends the recorded position if it is far enough away and refreshes the texture
 * coordinates, and draw submits the arrays. The parallel arrays share one index per point, oldest
 * first, and only their first m_uNuPoints entries are live. initWithFade must succeed before
 * anything else, since it sizes those arrays.
 */
#include "kite/core/special_nodes/KTMotionStreak.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/objects/KTPointExtension.h"
#include "kite/core/objects/KTVertex.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <cmath>

namespace kite {

namespace {

/// Points kept per second of fade time.
constexpr float kPointsPerSecond = 60;
/// The most points a streak may keep (a fade time of about 15 minutes).
constexpr float kMostPoints = 65536;

} // namespace

KTMotionStreak* KTMotionStreak::create(float fade, float minSeg, float stroke, const ktColor3B& color,
                                       const char* path)
{
    KTTexture2D* texture = path != nullptr ? KTTextureCache::sharedTextureCache()->addImage(path) : nullptr;
    if (texture == nullptr) {
        KTLog("KTMotionStreak: no texture from \"%s\"", path != nullptr ? path : "");
        return nullptr;
    }
    return create(fade, minSeg, stroke, color, texture);
}

KTMotionStreak* KTMotionStreak::create(float fade, float minSeg, float stroke, const ktColor3B& color,
                                       KTTexture2D* texture)
{
    KTMotionStreak* streak = new KTMotionStreak();
    if (!streak->initWithFade(fade, minSeg, stroke, color, texture)) {
        streak->release();
        return nullptr;
    }
    streak->autorelease();
    return streak;
}

KTMotionStreak::~KTMotionStreak()
{
    if (m_pTexture != nullptr)
        m_pTexture->release();
}

bool KTMotionStreak::initWithFade(float fade, float minSeg, float stroke, const ktColor3B& color,
                                  KTTexture2D* texture)
{
    if (texture == nullptr) {
        KTLog("KTMotionStreak: a motion streak needs a texture");
        return false;
    }
    // Written as a negated test so that a NaN fade time is refused too. The upper bound also keeps
    // the conversion to a point count below in range.
    if (!(fade > 0 && fade * kPointsPerSecond + 2 <= kMostPoints)) {
        KTLog("KTMotionStreak: a fade time of %g s cannot be kept", fade);
        return false;
    }
    // The base class is called by name because this class's setPosition would only record a ribbon
    // point and leave the node where it was.
    KTNode::setPosition(KTPointZero);
    setAnchorPoint(KTPointZero);
    ignoreAnchorPointForPosition(true);
    m_bStartingPositionInitialized = false;
    m_tPositionR = KTPointZero;
    m_bFastMode = true;

    if (minSeg == -1.0f)
        minSeg = stroke / 5.0f;
    // Squared once here so that shouldAppend can compare squared distances without a root: a
    // stroke of 10 with minSeg -1 gives 2, stored as 4.
    m_fMinSeg = minSeg * minSeg;
    m_fStroke = stroke;
    m_fFadeDelta = 1.0f / fade;

    // A fade time of 0.5 s gives 30 + 2 = 32 points, hence 64 strip vertices and 256 colour bytes.
    m_uMaxPoints = static_cast<unsigned int>(fade * kPointsPerSecond) + 2;
    m_uNuPoints = 0;
    m_uPreviousNuPoints = 0;
    m_pPointState.assign(m_uMaxPoints, 0.0f);
    m_pPointVertexes.assign(m_uMaxPoints, KTPointZero);
    m_pVertices.assign(size_t(m_uMaxPoints) * 2, ktVertex2F{0, 0});
    m_pColorPointer.assign(size_t(m_uMaxPoints) * 8, 0);
    m_pTexCoords.assign(size_t(m_uMaxPoints) * 2, ktTex2F{0, 0});

    m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    setShaderProgram(KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionTextureColor"));
    setTexture(texture);
    setColor(color);
    scheduleUpdate();
    return true;
}

void KTMotionStreak::setPosition(const KTPoint& position)
{
    m_bStartingPositionInitialized = true;
    m_tPositionR = position;
}

void KTMotionStreak::setTexture(KTTexture2D* texture)
{
    ktAssignRetained(m_pTexture, texture);
}

void KTMotionStreak::tintWithColor(const ktColor3B& colors)
{
    setColor(colors);
    // Two vertices per point, four bytes per vertex; byte 3 is skipped because it holds the alpha
    // that fadePoints derives from the point's life.
    for (unsigned int i = 0; i < m_uNuPoints * 2; ++i) {
        m_pColorPointer[i * 4] = colors.r;
        m_pColorPointer[i * 4 + 1] = colors.g;
        m_pColorPointer[i * 4 + 2] = colors.b;
    }
}

void KTMotionStreak::reset()
{
    // The arrays keep their size and old contents; entries beyond the count are not read until
    // appendPoint has overwritten them.
    m_uNuPoints = 0;
}

// Takes delta as a share of the whole life, not in seconds: with a fade time of 2 s, a frame of
// 0.1 s costs 0.05. Survivors are moved down over the expired points in the same pass, which is
// sound because the target index never exceeds the one being read.
void KTMotionStreak::fadePoints(float delta)
{
    unsigned int removed = 0;
    for (unsigned int i = 0; i < m_uNuPoints; ++i) {
        m_pPointState[i] -= delta;
        if (m_pPointState[i] <= 0) {
            ++removed;
            continue;
        }
        const unsigned int to = i - removed;
        if (removed > 0) {
            m_pPointState[to] = m_pPointState[i];
            m_pPointVertexes[to] = m_pPointVertexes[i];
            m_pVertices[to * 2] = m_pVertices[i * 2];
            m_pVertices[to * 2 + 1] = m_pVertices[i * 2 + 1];
            // Only r, g and b are moved; both alpha bytes are computed afresh below, for example
            // 127 for a life of 0.5.
            for (unsigned int c = 0; c < 3; ++c) {
                m_pColorPointer[to * 8 + c] = m_pColorPointer[i * 8 + c];
                m_pColorPointer[to * 8 + 4 + c] = m_pColorPointer[i * 8 + 4 + c];
            }
        }
        const GLubyte alpha = static_cast<GLubyte>(m_pPointState[to] * 255.0f);
        m_pColorPointer[to * 8 + 3] = alpha;
        m_pColorPointer[to * 8 + 7] = alpha;
    }
    m_uNuPoints -= removed;
}

bool KTMotionStreak::shouldAppend() const
{
    if (m_uNuPoints >= m_uMaxPoints)
        return false;
    if (m_uNuPoints == 0)
        return true;
    if (ktpDistanceSQ(m_pPointVertexes[m_uNuPoints - 1], m_tPositionR) < m_fMinSeg)
        return false;
    // The point before the last must be at least about 1.41 times the minimum distance away, which
    // rejects sharp turns back. With a minimum of 2, points (0, 0) and (2, 0) refuse (0, 2): it is
    // far enough from the last (8 >= 4) but too near the one before (4 < 8).
    return m_uNuPoints < 2 || ktpDistanceSQ(m_pPointVertexes[m_uNuPoints - 2], m_tPositionR) >= m_fMinSeg * 2;
}

// Needs a free slot, which shouldAppend has checked. The count is raised last, so until then
// m_uNuPoints is the index of the new point.
void KTMotionStreak::appendPoint()
{
    const unsigned int i = m_uNuPoints;
    m_pPointVertexes[i] = m_tPositionR;
    m_pPointState[i] = 1.0f;
    const ktColor3B& color = getDisplayedColor();
    const GLubyte bytes[8] = {color.r, color.g, color.b, 255, color.r, color.g, color.b, 255};
    std::copy(bytes, bytes + 8, m_pColorPointer.begin() + size_t(i) * 8);

    if (m_bFastMode) {
        // From the third point on, only the new point's vertices are computed. The second point
        // computes both, since a lone first point has no direction to widen across and got no
        // vertices.
        if (m_uNuPoints > 1)
            ktVertexLineToPolygon(m_pPointVertexes.data(), m_fStroke, m_pVertices.data(), m_uNuPoints, 1);
        else if (m_uNuPoints == 1)
            ktVertexLineToPolygon(m_pPointVertexes.data(), m_fStroke, m_pVertices.data(), 0, 2);
    }
    ++m_uNuPoints;
}

void KTMotionStreak::update(float delta)
{
    if (!m_bStartingPositionInitialized)
        return;
    // Fading comes first, so that an expired point can free its slot for this frame's append and
    // the new point starts with full life.
    fadePoints(delta * m_fFadeDelta);
    if (shouldAppend())
        appendPoint();
    if (!m_bFastMode)
        ktVertexLineToPolygon(m_pPointVertexes.data(), m_fStroke, m_pVertices.data(), 0, m_uNuPoints);

    // The coordinates depend only on index and count, so they stay valid while the count is
    // unchanged, even if points were replaced. Four points get v = 0, 0.25, 0.5 and 0.75.
    if (m_uNuPoints > 0 && m_uPreviousNuPoints != m_uNuPoints) {
        const float texDelta = 1.0f / float(m_uNuPoints);
        for (unsigned int i = 0; i < m_uNuPoints; ++i) {
            m_pTexCoords[i * 2] = {0, texDelta * float(i)};
            m_pTexCoords[i * 2 + 1] = {1, texDelta * float(i)};
        }
        m_uPreviousNuPoints = m_uNuPoints;
    }
}

void KTMotionStreak::draw()
{
    // A strip needs two points: each adds a left and a right vertex, so 5 points give 10 vertices
    // and 8 triangles.
    if (m_uNuPoints <= 1 || m_pTexture == nullptr || !prepareLeafDraw(m_tBlendFunc))
        return;
    ktGLEnableVertexAttribs(kKTVertexAttribFlag_PosColorTex);
    ktGLBindTexture2D(m_pTexture->getName());
    glVertexAttribPointer(kKTVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_pVertices.data());
    glVertexAttribPointer(kKTVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, m_pTexCoords.data());
    glVertexAttribPointer(kKTVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, m_pColorPointer.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(m_uNuPoints * 2));
    ++g_uNumberOfDraws;
}

} // namespace kite
