/*
 * Colours the four corners of a colour layer so that drawing blends them into a two-colour
 * gradient. The setters for the end colour, the two opacities, the vector and the interpolation
 * store their value and call updateColor, which lets the base fill the corners flat and then
 * overwrites them with a mix that depends on how far each corner lies along the vector. The start
 * colour is the node's own colour, while both gradient opacities are kept apart from the node's
 * opacity, which scales them.
 */
#include "kite/core/nodes/KTLayerGradient.h"

#include "kite/core/director/KTDirector.h"

#include <cmath>

namespace kite {

namespace {

constexpr float kSqrt2 = 1.4142135f;
constexpr float kTwoSqrt2 = 2.828427f;

} // namespace

KTLayerGradient* KTLayerGradient::create()
{
    KTLayerGradient* pLayer = new KTLayerGradient();
    return ktAutoreleasedIf(pLayer, pLayer->init());
}

KTLayerGradient* KTLayerGradient::create(const ktColor4B& start, const ktColor4B& end)
{
    KTLayerGradient* pLayer = new KTLayerGradient();
    return ktAutoreleasedIf(pLayer, pLayer->initWithColor(start, end));
}

KTLayerGradient* KTLayerGradient::create(const ktColor4B& start, const ktColor4B& end, const KTPoint& v)
{
    KTLayerGradient* pLayer = new KTLayerGradient();
    return ktAutoreleasedIf(pLayer, pLayer->initWithColor(start, end, v));
}

bool KTLayerGradient::init()
{
    return initWithColor(ktColor4B{0, 0, 0, 255}, ktColor4B{0, 0, 0, 255});
}

bool KTLayerGradient::initWithColor(const ktColor4B& start, const ktColor4B& end)
{
    return initWithColor(start, end, KTPoint(0, -1));
}

bool KTLayerGradient::initWithColor(const ktColor4B& start, const ktColor4B& end, const KTPoint& v)
{
    m_tEndColor = ktColor3B{end.r, end.g, end.b};
    m_cEndOpacity = end.a;
    m_cStartOpacity = start.a;
    m_tVector = v;
    m_bCompressedInterpolation = true;
    const KTSize winSize = KTDirector::sharedDirector()->getWinSize();
    // The gradient's fields are set first, so a corner update during the base init already reads
    // them. The start alpha stays out of this colour: as the node's opacity it would fade the end
    // colour too.
    return KTLayerColor::initWithColor(ktColor4B{start.r, start.g, start.b, 255}, winSize.width,
                                       winSize.height);
}

const ktColor3B& KTLayerGradient::getStartColor()
{
    return getColor();
}

void KTLayerGradient::setStartColor(const ktColor3B& color)
{
    setColor(color);
}

void KTLayerGradient::setEndColor(const ktColor3B& color)
{
    m_tEndColor = color;
    updateColor();
}

void KTLayerGradient::setStartOpacity(GLubyte opacity)
{
    m_cStartOpacity = opacity;
    updateColor();
}

void KTLayerGradient::setEndOpacity(GLubyte opacity)
{
    m_cEndOpacity = opacity;
    updateColor();
}

void KTLayerGradient::setVector(const KTPoint& vector)
{
    m_tVector = vector;
    updateColor();
}

void KTLayerGradient::setCompressedInterpolation(bool compress)
{
    m_bCompressedInterpolation = compress;
    updateColor();
}

void KTLayerGradient::updateColor()
{
    KTLayerColor::updateColor();

    const float h = std::sqrt(m_tVector.x * m_tVector.x + m_tVector.y * m_tVector.y);
    // A zero vector has no direction and cannot be divided by its length, so the flat corners from
    // the base stay.
    if (h == 0.0f)
        return;
    float ux = m_tVector.x / h;
    float uy = m_tVector.y / h;
    if (m_bCompressedInterpolation) {
        // Stretches the direction until |ux| + |uy| is the square root of 2, which brings the
        // extreme corners to 0 and 1. For (0, -1) uy becomes -1.414: the bottom corners get t = 0,
        // the top ones 1. Uncompressed they get about 0.15 and 0.85.
        const float h2 = kSqrt2 / (std::fabs(ux) + std::fabs(uy));
        ux *= h2;
        uy *= h2;
    }

    const float opacityf = getDisplayedOpacity() / 255.0f;
    const ktColor3B& color = getDisplayedColor();
    const ktColor4F S{color.r / 255.0f, color.g / 255.0f, color.b / 255.0f,
                      m_cStartOpacity * opacityf / 255.0f};
    const ktColor4F E{m_tEndColor.r / 255.0f, m_tEndColor.g / 255.0f, m_tEndColor.b / 255.0f,
                      m_cEndOpacity * opacityf / 255.0f};
    // Bottom left, bottom right, top left, top right.
    const float t[4] = {(kSqrt2 + ux + uy) / kTwoSqrt2, (kSqrt2 - ux + uy) / kTwoSqrt2,
                        (kSqrt2 + ux - uy) / kTwoSqrt2, (kSqrt2 - ux - uy) / kTwoSqrt2};
    // t is the share of the start colour. A compressed (1, -1) gives 0.5, 0, 1 and 0.5 in corner
    // order, so the colour runs from top left to bottom right.
    for (int i = 0; i < 4; ++i) {
        m_tVertexColors[i] = ktColor4F{E.r + (S.r - E.r) * t[i], E.g + (S.g - E.g) * t[i],
                                       E.b + (S.b - E.b) * t[i], E.a + (S.a - E.a) * t[i]};
    }
}

} // namespace kite
