/*
 * Slides whole rows by adding one horizontal offset to all four corners of each undeformed tile,
 * which keeps the tile's shape and makes the position depend on time alone. The window width that
 * scales the movement is stored by startWithTarget, so that has to come before update.
 */
#include "kite/core/actions/KTSplitRows.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTTiledGrid3D.h"

namespace kite {

KTSplitRows* KTSplitRows::create(float duration, unsigned int rows)
{
    return createWith<KTSplitRows>(duration, rows);
}

bool KTSplitRows::initWithDuration(float duration, unsigned int rows)
{
    m_nRows = rows;
    return KTTiledGrid3DAction::initWithDuration(duration, KTSize(1, static_cast<float>(rows)));
}

KTObject* KTSplitRows::copyWithZone(KTZone* pZone)
{
    return copyAs<KTSplitRows>(pZone, m_nRows);
}

void KTSplitRows::startWithTarget(KTNode* pTarget)
{
    KTTiledGrid3DAction::startWithTarget(pTarget);
    m_winSize = KTDirector::sharedDirector()->getWinSize();
}

void KTSplitRows::update(float time)
{
    deformTiles([&](int, int j, ktQuad3& quad) {
        // With a width of 480 and time 0.5, row 2 is 240 to the left and row 3 is 240 to the
        // right.
        const float dx = (j % 2 == 0 ? -1.0f : 1.0f) * m_winSize.width * time;
        for (ktVertex3F* corner : {&quad.bl, &quad.br, &quad.tl, &quad.tr})
            corner->x += dx;
        return true;
    });
}

} // namespace kite
