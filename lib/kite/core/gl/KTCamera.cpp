/*
 * Keeps eye, centre and up vectors together with a cached look-at matrix. The setters store values
 * and mark the cache stale; locate rebuilds it when needed and multiplies it onto the current
 * matrix at each call. Setting several vectors before one locate thus costs a single rebuild.
 */
#include "kite/core/gl/KTCamera.h"

#include "kite/core/gl/kmGL.h"
#include "kite/core/gl/kmVec3.h"
#include "kite/core/nodes/KTNode.h"

#include <limits>

namespace kite {

KTCamera::KTCamera()
{
    restore();
}

KTCamera::~KTCamera()
{
    if (m_pOwner != nullptr)
        m_pOwner->forgetCamera(this);
}

void KTCamera::init()
{
    restore();
}

float KTCamera::getZEye()
{
    // The eye must not coincide with the centre, or the view direction would have no length. The
    // tiny distance keeps it defined.
    return std::numeric_limits<float>::epsilon();
}

void KTCamera::restore()
{
    m_fEyeX = m_fEyeY = 0;
    m_fEyeZ = getZEye();
    m_fCenterX = m_fCenterY = m_fCenterZ = 0;
    m_fUpX = 0;
    m_fUpY = 1;
    m_fUpZ = 0;
    // The identity stands in for the default view, so clearing the dirty flag makes locate use it
    // without computing a look-at matrix.
    kmMat4Identity(&m_lookupMatrix);
    m_bDirty = false;
}

void KTCamera::locate()
{
    if (m_bDirty) {
        kmVec3 eye;
        kmVec3 center;
        kmVec3 up;
        kmVec3Fill(&eye, m_fEyeX, m_fEyeY, m_fEyeZ);
        kmVec3Fill(&center, m_fCenterX, m_fCenterY, m_fCenterZ);
        kmVec3Fill(&up, m_fUpX, m_fUpY, m_fUpZ);
        kmMat4LookAt(&m_lookupMatrix, &eye, &center, &up);
        m_bDirty = false;
    }
    kmGLMultMatrix(&m_lookupMatrix);
}

void KTCamera::setEyeXYZ(float fEyeX, float fEyeY, float fEyeZ)
{
    m_fEyeX = fEyeX;
    m_fEyeY = fEyeY;
    m_fEyeZ = fEyeZ;
    m_bDirty = true;
}

void KTCamera::setCenterXYZ(float fCenterX, float fCenterY, float fCenterZ)
{
    m_fCenterX = fCenterX;
    m_fCenterY = fCenterY;
    m_fCenterZ = fCenterZ;
    m_bDirty = true;
}

void KTCamera::setUpXYZ(float fUpX, float fUpY, float fUpZ)
{
    m_fUpX = fUpX;
    m_fUpY = fUpY;
    m_fUpZ = fUpZ;
    m_bDirty = true;
}

namespace {
void writeOut(float x, float y, float z, float* pX, float* pY, float* pZ)
{
    // A null pointer skips that component, so callers may ask for just the ones they need.
    if (pX != nullptr)
        *pX = x;
    if (pY != nullptr)
        *pY = y;
    if (pZ != nullptr)
        *pZ = z;
}
} // namespace

void KTCamera::getEyeXYZ(float* pEyeX, float* pEyeY, float* pEyeZ)
{
    writeOut(m_fEyeX, m_fEyeY, m_fEyeZ, pEyeX, pEyeY, pEyeZ);
}

void KTCamera::getCenterXYZ(float* pCenterX, float* pCenterY, float* pCenterZ)
{
    writeOut(m_fCenterX, m_fCenterY, m_fCenterZ, pCenterX, pCenterY, pCenterZ);
}

void KTCamera::getUpXYZ(float* pUpX, float* pUpY, float* pUpZ)
{
    writeOut(m_fUpX, m_fUpY, m_fUpZ, pUpX, pUpY, pUpZ);
}

} // namespace kite
