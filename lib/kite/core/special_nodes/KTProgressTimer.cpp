/*
 * Turns a percentage into a small vertex list cut from a sprite's quad, and draws that list with
 * the sprite's texture and blend function. Shapes are worked out in the unit square, and vertexAt
 * maps each point to a position, colour and texture coordinate. setPercentage leads through
 * updateProgress to updateRadial or updateBar, which fill m_tVertexData for draw. Both reuse
 * vertices when the list already has the right size, so a change of sprite, type or direction
 * through setSprite, setType or setReverseProgress empties it first.
 */
#include "kite/core/special_nodes/KTProgressTimer.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/objects/KTPointExtension.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTSprite.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace kite {

namespace {

/// 2 pi as the single-precision constant the sweep turns by.
constexpr float kTwoPi = 6.2831855f;
/// The corners in sweep order from the top right, clockwise.
constexpr float kCorners[4][2] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
constexpr GLsizei kStride = sizeof(ktV2F_C4B_T2F);

} // namespace

KTProgressTimer* KTProgressTimer::create(KTSprite* sp)
{
    KTProgressTimer* timer = new KTProgressTimer();
    if (!timer->initWithSprite(sp)) {
        timer->release();
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

KTProgressTimer::~KTProgressTimer()
{
    if (m_pSprite != nullptr)
        m_pSprite->release();
}

bool KTProgressTimer::initWithSprite(KTSprite* sp)
{
    if (sp == nullptr) {
        KTLog("KTProgressTimer: a progress timer needs a sprite");
        return false;
    }
    m_fPercentage = 0;
    // Needed here as well because setSprite returns early, without dropping anything, when it is
    // given the sprite already held.
    dropVertexData();
    setAnchorPoint(KTPoint(0.5f, 0.5f));
    m_eType = kKTProgressTimerTypeRadial;
    m_bReverseDirection = false;
    m_tMidpoint = KTPoint(0.5f, 0.5f);
    m_tBarChangeRate = KTPoint(1, 1);
    setSprite(sp);
    setShaderProgram(KTShaderCache::sharedShaderCache()->programForKey("ShaderPositionTextureColor"));
    return true;
}

void KTProgressTimer::setPercentage(float fPercentage)
{
    // NaN would pass the equality test below and come out of the clamp unchanged, so it is turned
    // into 0 first.
    if (std::isnan(fPercentage))
        fPercentage = 0;
    // Compared before clamping: 150 set on a timer at 100 still rebuilds, while setting the stored
    // value again does nothing, even if the vertices have been dropped.
    if (fPercentage == m_fPercentage)
        return;
    m_fPercentage = std::clamp(fPercentage, 0.0f, 100.0f);
    updateProgress();
}

void KTProgressTimer::setSprite(KTSprite* pSprite)
{
    if (pSprite == nullptr) {
        KTLog("KTProgressTimer: setSprite needs a sprite");
        return;
    }
    if (pSprite == m_pSprite)
        return;
    ktAssignRetained(m_pSprite, pSprite);
    setContentSize(m_pSprite->getContentSize());
    dropVertexData();
}

void KTProgressTimer::setType(KTProgressTimerType type)
{
    if (type == m_eType)
        return;
    // The vertex count alone cannot tell the types apart: a plain bar has 4 vertices, and so has a
    // radial sweep past one corner. Without the drop updateRadial would keep the bar's points.
    dropVertexData();
    m_eType = type;
}

void KTProgressTimer::setReverseProgress(bool reverse)
{
    if (reverse == m_bReverseDirection)
        return;
    m_bReverseDirection = reverse;
    // The reversed sweep visits other corners with the same vertex count, so the old ones would be
    // taken for current.
    dropVertexData();
}

void KTProgressTimer::setMidpoint(const KTPoint& point)
{
    // Keeps the midpoint within the unit square, which updateRadial relies on when it takes the
    // nearest edge line ahead as the one the ray leaves through.
    m_tMidpoint = ktpClamp(point, KTPointZero, KTPoint(1, 1));
}

const ktColor3B& KTProgressTimer::getColor()
{
    return m_pSprite->getColor();
}

GLubyte KTProgressTimer::getOpacity()
{
    return m_pSprite->getOpacity();
}

void KTProgressTimer::setColor(const ktColor3B& color)
{
    // The sprite goes first because updateColor reads the colour back from the sprite's quad.
    m_pSprite->setColor(color);
    updateColor();
}

void KTProgressTimer::setOpacity(GLubyte opacity)
{
    m_pSprite->setOpacity(opacity);
    updateColor();
}

// ---- Geometry ---------------------------------------------------------------

KTPoint KTProgressTimer::boundaryTexCoord(unsigned int index) const
{
    if (index >= 4)
        return KTPointZero;
    // Forward, 0 to 3 give top right, bottom right, bottom left, top left; reversed, 0 gives the
    // top left and the order runs counter-clockwise.
    const unsigned int corner = m_bReverseDirection ? 3 - index : index;
    return KTPoint(kCorners[corner][0], kCorners[corner][1]);
}

ktTex2F KTProgressTimer::textureCoordFromAlphaPoint(KTPoint alpha) const
{
    const ktV3F_C4B_T2F_Quad& quad = m_pSprite->getQuad();
    const KTPoint min(quad.bl.texCoords.u, quad.bl.texCoords.v);
    const KTPoint max(quad.tr.texCoords.u, quad.tr.texCoords.v);
    // A rotated texture rectangle lies on its side in the texture, so the sprite's x runs along v
    // and its y along u.
    if (m_pSprite->isTextureRectRotated())
        alpha = KTPoint(alpha.y, alpha.x);
    // Blends from the bottom left to the top right corner: with u from 0.2 to 0.6, x = 0.25 gives
    // 0.3.
    return {min.x * (1 - alpha.x) + max.x * alpha.x, min.y * (1 - alpha.y) + max.y * alpha.y};
}

ktVertex2F KTProgressTimer::vertexFromAlphaPoint(const KTPoint& alpha) const
{
    const ktV3F_C4B_T2F_Quad& quad = m_pSprite->getQuad();
    const KTPoint min(quad.bl.vertices.x, quad.bl.vertices.y);
    const KTPoint max(quad.tr.vertices.x, quad.tr.vertices.y);
    return {min.x * (1 - alpha.x) + max.x * alpha.x, min.y * (1 - alpha.y) + max.y * alpha.y};
}

ktV2F_C4B_T2F KTProgressTimer::vertexAt(const KTPoint& alpha) const
{
    return {vertexFromAlphaPoint(alpha), m_pSprite->getQuad().tl.colors, textureCoordFromAlphaPoint(alpha)};
}

void KTProgressTimer::updateColor()
{
    if (m_pSprite == nullptr)
        return;
    const ktColor4B color = m_pSprite->getQuad().tl.colors;
    for (ktV2F_C4B_T2F& v : m_tVertexData)
        v.colors = color;
}

void KTProgressTimer::updateProgress()
{
    if (m_eType == kKTProgressTimerTypeRadial)
        updateRadial();
    else if (m_eType == kKTProgressTimerTypeBar)
        updateBar();
}

// Builds a triangle fan: the midpoint, the top edge point above it, the corners already passed,
// and last the point where the sweep's ray leaves the square. At 25 % around the centre the ray
// points to 3 o'clock, so one corner is passed, the hit is (1, 0.5) and the fan has 4 vertices.
void KTProgressTimer::updateRadial()
{
    if (m_pSprite == nullptr)
        return;
    const float alpha = m_fPercentage / 100.0f;
    // Positive angles turn counter-clockwise, so the forward sweep uses the remainder: 25 % turns
    // by 270 degrees, which is 90 degrees clockwise.
    const float angle = kTwoPi * (m_bReverseDirection ? alpha : 1.0f - alpha);
    const KTPoint topMid(m_tMidpoint.x, 1);
    const KTPoint percentagePt = ktpRotateByAngle(topMid, m_tMidpoint, angle);

    unsigned int index = 0;
    KTPoint hit = topMid;
    // At 100 % all four corners are used and the hit stays at the top, closing the fan with 7
    // vertices. At 0 % the hit is the starting point too, leaving a triangle without area.
    if (alpha == 1.0f) {
        index = 4;
    } else if (alpha != 0.0f) {
        float minT = std::numeric_limits<float>::max();
        // Edge i ends at corner i, so the index of the edge that is hit equals the number of
        // corners passed. The top edge is tested twice, as 0 and as 4.
        for (unsigned int i = 0; i <= 4; ++i) {
            KTPoint edgeA = boundaryTexCoord(i % 4);
            KTPoint edgeB = boundaryTexCoord((i + 3) % 4);
            // The top edge is split at 12 o'clock: its halves begin and end the sweep.
            if (i == 0)
                edgeB = ktpLerp(edgeA, edgeB, 1 - m_tMidpoint.x);
            else if (i == 4)
                edgeA = ktpLerp(edgeA, edgeB, 1 - m_tMidpoint.x);
            float s = 0;
            float t = 0;
            if (!ktpLineIntersect(edgeA, edgeB, m_tMidpoint, percentagePt, &s, &t))
                continue;
            // The intersection treats edges as endless lines and both top halves lie on the same
            // one, so only s tells which half was hit. Full edges need no such test, as the
            // smallest t picks the right one.
            if ((i == 0 || i == 4) && !(s >= 0 && s <= 1))
                continue;
            // A negative t lies behind the midpoint, on the side facing away from the sweep.
            if (t >= 0 && t < minT) {
                minT = t;
                index = i;
            }
        }
        hit = ktpAdd(m_tMidpoint, ktpMult(ktpSub(percentagePt, m_tMidpoint), minT));
    }

    const size_t count = index + 3;
    // While the sweep stays on one edge, the midpoint, start and corners do not change and only
    // the last vertex is rewritten.
    if (m_tVertexData.size() != count) {
        m_tVertexData.resize(count);
        m_tVertexData[0] = vertexAt(m_tMidpoint);
        m_tVertexData[1] = vertexAt(topMid);
        for (unsigned int k = 0; k < index; ++k)
            m_tVertexData[k + 2] = vertexAt(boundaryTexCoord(k));
    }
    updateColor();
    m_tVertexData[count - 1] = vertexAt(hit);
}

void KTProgressTimer::updateBar()
{
    if (m_pSprite == nullptr)
        return;
    const float alpha = m_fPercentage / 100.0f;
    // Half the band's size per axis: a rate of 0 gives the full extent, a rate of 1 follows the
    // percentage. Rate (1, 0) at 40 % gives (0.2, 0.5).
    const KTPoint offset = ktpMult(KTPoint((1 - m_tBarChangeRate.x) + alpha * m_tBarChangeRate.x,
                                           (1 - m_tBarChangeRate.y) + alpha * m_tBarChangeRate.y),
                                   0.5f);
    KTPoint min = ktpSub(m_tMidpoint, offset);
    KTPoint max = ktpAdd(m_tMidpoint, offset);
    // Slides the band back inside the square without changing its length: around 0 at 40 %, -0.2
    // to 0.2 becomes 0 to 0.4; around 0.9, 0.7 to 1.1 becomes 0.6 to 1.
    auto fit = [](float& low, float& high) {
        if (low < 0) {
            high += -low;
            low = 0;
        }
        if (high > 1) {
            low -= high - 1;
            high = 1;
        }
    };
    fit(min.x, max.x);
    fit(min.y, max.y);

    // Top left, bottom left, top right, bottom right: the order a triangle strip needs.
    const KTPoint band[4] = {KTPoint(min.x, max.y), KTPoint(min.x, min.y), KTPoint(max.x, max.y),
                             KTPoint(max.x, min.y)};
    if (!m_bReverseDirection) {
        m_tVertexData.resize(4);
        for (int i = 0; i < 4; ++i)
            m_tVertexData[i] = vertexAt(band[i]);
    } else {
        // Reversed, the list holds two strips: left side of the square to the band's left side,
        // then the band's right side to the square's right side. The four outer vertices are fixed
        // and written once.
        if (m_tVertexData.size() != 8) {
            m_tVertexData.resize(8);
            m_tVertexData[0] = vertexAt(KTPoint(0, 1));
            m_tVertexData[1] = vertexAt(KTPoint(0, 0));
            m_tVertexData[6] = vertexAt(KTPoint(1, 1));
            m_tVertexData[7] = vertexAt(KTPoint(1, 0));
        }
        for (int i = 0; i < 4; ++i)
            m_tVertexData[i + 2] = vertexAt(band[i]);
    }
    updateColor();
}

void KTProgressTimer::draw()
{
    if (m_tVertexData.empty() || m_pSprite == nullptr || !prepareLeafDraw(m_pSprite->getBlendFunc()))
        return;
    ktGLEnableVertexAttribs(kKTVertexAttribFlag_PosColorTex);
    KTTexture2D* texture = m_pSprite->getTexture();
    ktGLBindTexture2D(texture != nullptr ? texture->getName() : 0);

    // GL reads the interleaved vertices straight from the vector during the draw calls, so it must
    // not be resized before they are issued.
    const char* first = reinterpret_cast<const char*>(m_tVertexData.data());
    glVertexAttribPointer(kKTVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, kStride,
                          first + offsetof(ktV2F_C4B_T2F, vertices));
    glVertexAttribPointer(kKTVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kStride,
                          first + offsetof(ktV2F_C4B_T2F, texCoords));
    glVertexAttribPointer(kKTVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          first + offsetof(ktV2F_C4B_T2F, colors));
    const GLsizei count = GLsizei(m_tVertexData.size());
    if (m_eType == kKTProgressTimerTypeRadial) {
        glDrawArrays(GL_TRIANGLE_FAN, 0, count);
        ++g_uNumberOfDraws;
    } else if (!m_bReverseDirection) {
        glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
        ++g_uNumberOfDraws;
    } else {
        // Two separate calls, because a single strip would also fill the band between the halves.
        glDrawArrays(GL_TRIANGLE_STRIP, 0, count / 2);
        glDrawArrays(GL_TRIANGLE_STRIP, 4, count / 2);
        g_uNumberOfDraws += 2;
    }
}

} // namespace kite
