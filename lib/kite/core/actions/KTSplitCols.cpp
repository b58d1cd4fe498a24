/*
 * Slides whole columns by giving all four corners of a tile the same vertical offset, so the tiles
 * keep their shape. The offset is taken from the undeformed tile and depends on time alone, so
 * frames do not add up. startWithTarget has to run before update, because it stores the window
 * height that scales the movement.
 */
#include "kite/core/actions/KTSplitCols.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTTiledGrid3D.h"

namespace kite {

KTSplitCols* KTSplitCols::create(float duration, unsigned int cols)
{
    return createWith<KTSplitCols>(duration, cols);
}

bool KTSplitCols::initWithDuration(float duration, unsigned int cols)
{
    m_nCols = cols;
    return KTTiledGrid3DAction::initWithDuration(duration, KTSize(static_cast<float>(cols), 1));
}

KTObject* KTSplitCols::copyWithZone(KTZone* pZone)
{
    return copyAs<KTSplitCols>(pZone, m_nCols);
}

void KTSplitCols::startWithTarget(KTNode* pTarget)
{
    KTTiledGrid3DAction::startWithTarget(pTarget);
    m_winSize = KTDirector::sharedDirector()->getWinSize();
}

void KTSplitCols::update(float time)
{
    deformTiles([&](int i, int, ktQuad3& quad) {
        // With a height of 320 and time 0.25, column 0 is 80 lower and column 1 is 80 higher.
        const float dy = (i % 2 == 0 ? -1.0f : 1.0f) * m_winSize.height * time;
        for (ktVertex3F* corner : {&quad.bl, &quad.br, &quad.tl, &quad.tr})
            corner->y += dy;
        return true;
    });
}

} // namespace kite
