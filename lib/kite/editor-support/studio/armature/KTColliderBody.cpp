/*
 * Ties a contour to its own output list, holding one reference to each until destruction.
 */
#include "kite/editor-support/studio/armature/KTColliderBody.h"

#include "kite/core/objects/KTArray.h"
#include "kite/editor-support/studio/armature/KTContourData.h"

namespace kite::extension {

KTColliderBody::KTColliderBody(KTContourData* contour)
    : m_pCalculatedVertexList(new KTArray()), m_pContourData(contour)
{
    m_pCalculatedVertexList->init();
    // The contour may be null, so this retain and the destructor's release are guarded alike.
    if (m_pContourData != nullptr)
        m_pContourData->retain();
}

KTColliderBody::~KTColliderBody()
{
    m_pCalculatedVertexList->release();
    if (m_pContourData != nullptr)
        m_pContourData->release();
}

} // namespace kite::extension
