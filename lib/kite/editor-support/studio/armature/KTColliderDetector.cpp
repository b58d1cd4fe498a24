/*
 * Keeps a transformed copy of the contours it is given. Adding a contour makes a body whose output
 * list gets one zero vertex per source vertex, and updateTransform later overwrites those vertices
 * in place, so an update allocates nothing. While the detector is inactive the output stays as
 * last written.
 */
#include "kite/editor-support/studio/armature/KTColliderDetector.h"

#include "kite/core/objects/KTArray.h"
#include "kite/editor-support/studio/armature/KTColliderBody.h"
#include "kite/editor-support/studio/armature/KTContourData.h"
#include "kite/editor-support/studio/armature/KTContourVertex2.h"

namespace kite::extension {

KTColliderDetector* KTColliderDetector::create()
{
    auto* detector = new KTColliderDetector();
    return ktAutoreleasedIf(detector, detector->init());
}

KTColliderDetector* KTColliderDetector::create(KTBone* bone)
{
    auto* detector = new KTColliderDetector();
    return ktAutoreleasedIf(detector, detector->init(bone));
}

KTColliderDetector::~KTColliderDetector()
{
    if (m_pColliderBodyList != nullptr)
        m_pColliderBodyList->release();
}

bool KTColliderDetector::init()
{
    // Calling init again starts over with an empty list instead of leaking the old one.
    if (m_pColliderBodyList != nullptr)
        m_pColliderBodyList->release();
    m_pColliderBodyList = new KTArray();
    m_pColliderBodyList->init();
    return true;
}

bool KTColliderDetector::init(KTBone* bone)
{
    init();
    setBone(bone);
    return true;
}

void KTColliderDetector::addContourData(KTContourData* contour)
{
    auto* body = new KTColliderBody(contour);
    m_pColliderBodyList->addObject(body);
    // The list's reference now keeps the body alive, so the pointer stays usable below.
    body->release();
    KTArray* calculated = body->getCalculatedVertexList();
    for (unsigned int i = 0; i < contour->vertices.count(); ++i) {
        auto* vertex = new KTContourVertex2(0, 0);
        calculated->addObject(vertex);
        vertex->release();
    }
}

void KTColliderDetector::addContourDataList(KTArray* contours)
{
    if (contours == nullptr)
        return;
    for (unsigned int i = 0; i < contours->count(); ++i)
        if (auto* contour = dynamic_cast<KTContourData*>(contours->objectAtIndex(i)))
            addContourData(contour);
}

void KTColliderDetector::updateTransform(const KTAffineTransform& t)
{
    if (!m_bActive)
        return;
    for (unsigned int i = 0; i < m_pColliderBodyList->count(); ++i) {
        auto* body = static_cast<KTColliderBody*>(m_pColliderBodyList->objectAtIndex(i));
        KTArray& vertices = body->getContourData()->vertices;
        KTArray* calculated = body->getCalculatedVertexList();
        // The shorter list bounds the loop: a vertex added to the contour after its body was made
        // has no target and is left out.
        for (unsigned int j = 0; j < vertices.count() && j < calculated->count(); ++j) {
            const auto* source = static_cast<KTContourVertex2*>(vertices.objectAtIndex(j));
            auto* target = static_cast<KTContourVertex2*>(calculated->objectAtIndex(j));
            // With a = d = 2, b = c = 0, tx = 10 and ty = 5, the source (3, 4) becomes (16, 13).
            target->x = t.a * source->x + t.c * source->y + t.tx;
            target->y = t.b * source->x + t.d * source->y + t.ty;
        }
    }
}

} // namespace kite::extension
