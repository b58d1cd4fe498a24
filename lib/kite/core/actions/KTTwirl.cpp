/*
 * Twists a grid by rotating each vertex round m_position. The angle is the product of two parts: a
 * swing that is the same for the whole frame and changes with time, and the vertex's distance from
 * the grid's middle. The centre of rotation is in points while that distance is in cells, so
 * moving the centre does not change the angles.
 */
#include "kite/core/actions/KTTwirl.h"

#include "kite/core/gl/KTGrid3D.h"

#include <cmath>

namespace kite {

KTTwirl* KTTwirl::create(float duration, const KTSize& gridSize, const KTPoint& position, unsigned int twirls,
                         float amplitude)
{
    return createWith<KTTwirl>(duration, gridSize, position, twirls, amplitude);
}

bool KTTwirl::initWithDuration(float duration, const KTSize& gridSize, const KTPoint& position, unsigned int twirls,
                               float amplitude)
{
    if (!KTGrid3DAction::initWithDuration(duration, gridSize))
        return false;
    m_position = position;
    m_nTwirls = twirls;
    m_fAmplitude = amplitude;
    m_fAmplitudeRate = 1.0f;
    return true;
}

KTObject* KTTwirl::copyWithZone(KTZone* pZone)
{
    return copyAs<KTTwirl>(pZone, m_sGridSize, m_position, m_nTwirls, m_fAmplitude);
}

void KTTwirl::update(float time)
{
    // The added quarter turn makes the cosine equal to minus the sine of the wave phase, so a
    // phase of 0 leaves the grid practically untwisted. With amplitude 10 and rate 1 the swing
    // reaches at most 1 radian per cell.
    const float turn = cosf(1.5707964f + ktWavePhase(time, m_nTwirls)) * (0.1f * m_fAmplitude * m_fAmplitudeRate);
    // A 12 x 8 grid has its middle at (6, 4); vertex (9, 8) is 5 cells away and turns by 5 times
    // the swing, while the middle vertex does not turn.
    const KTPoint middle = KTPoint(m_sGridSize.width, m_sGridSize.height) / 2;
    deformVertices([&](int i, int j, ktVertex3F& v) {
        // The angle grows with the distance from the grid's middle, in cells.
        const float a = (KTPoint(static_cast<float>(i), static_cast<float>(j)) - middle).getLength() * turn;
        // Both offsets are taken before v.x is overwritten, because the new y still needs the old
        // x. A positive angle turns clockwise when y points up, and the distance to the centre
        // stays the same.
        const float dx = v.x - m_position.x;
        const float dy = v.y - m_position.y;
        v.x = m_position.x + sinf(a) * dy + cosf(a) * dx;
        v.y = m_position.y + cosf(a) * dy - sinf(a) * dx;
        return true;
    });
}

} // namespace kite
