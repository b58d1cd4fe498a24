/*
 * Builds a record from a ratio and an offset; the caller attaches the child afterwards.
 */
#include "kite/core/nodes/KTPointObject.h"

namespace kite {

KTPointObject* KTPointObject::create(const KTPoint& ratio, const KTPoint& offset)
{
    KTPointObject* pRet = new KTPointObject();
    pRet->m_tRatio = ratio;
    pRet->m_tOffset = offset;
    pRet->autorelease();
    return pRet;
}

} // namespace kite
