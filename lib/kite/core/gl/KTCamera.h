#pragma once
// A node's look-at transform: eye, centre and up vectors (points, in the
// node's space about its anchor point). The camera actions move it; the
// node applies it in its transform while it has no active grid, and an
// active grid applies it after grabbing when the camera changed. A node
// makes its camera on the first getCamera and owns it. GL thread only.

#include "kite/core/gl/kmMat4.h"
#include "kite/core/objects/KTObject.h"

namespace kite {

class KTNode;

class KTCamera : public KTObject
{
public:
    /// Eye (0, 0, getZEye()), centre (0, 0, 0), up (0, 1, 0), not dirty.
    KTCamera();
    /// A node's camera tells the node, so that a camera a script destroys
    /// outright never leaves the node pointing at it.
    ~KTCamera() override;

    /// restore.
    void init();
    /// Back to the defaults; the look-at matrix becomes the identity.
    void restore();
    /// Rebuilds the look-at matrix when dirty, then multiplies the current
    /// model-view matrix by it.
    void locate();

    // The setters mark the camera dirty.
    void setEyeXYZ(float fEyeX, float fEyeY, float fEyeZ);
    void setCenterXYZ(float fCenterX, float fCenterY, float fCenterZ);
    void setUpXYZ(float fUpX, float fUpY, float fUpZ);
    void getEyeXYZ(float* pEyeX, float* pEyeY, float* pEyeZ);
    void getCenterXYZ(float* pCenterX, float* pCenterY, float* pCenterZ);
    void getUpXYZ(float* pUpX, float* pUpY, float* pUpZ);

    void setDirty(bool bValue) { m_bDirty = bValue; }
    bool isDirty() const { return m_bDirty; }

    /// The default eye distance: the single-precision epsilon, 2^-23.
    static float getZEye();

private:
    friend class KTNode;

    /// The node that made this camera (not retained), or null.
    KTNode* m_pOwner = nullptr;
    float m_fEyeX = 0;
    float m_fEyeY = 0;
    float m_fEyeZ = 0;
    float m_fCenterX = 0;
    float m_fCenterY = 0;
    float m_fCenterZ = 0;
    float m_fUpX = 0;
    float m_fUpY = 0;
    float m_fUpZ = 0;
    bool m_bDirty = false;
    kmMat4 m_lookupMatrix;
};

} // namespace kite
