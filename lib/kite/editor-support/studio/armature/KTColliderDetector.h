#pragma once
// The collision contours of one sprite display of a bone, kept transformed
// into the armature's parent space while the display is shown. Plain
// outlines: no physics body is attached.

#include "kite/core/objects/KTAffineTransform.h"
#include "kite/core/objects/KTObject.h"

namespace kite {
class KTArray;
}

namespace kite::extension {

class KTBone;
class KTContourData;

class KTColliderDetector : public KTObject
{
public:
    /// Autoreleased.
    static KTColliderDetector* create();
    static KTColliderDetector* create(KTBone* bone);
    KTColliderDetector() = default;
    ~KTColliderDetector() override;

    virtual bool init();
    virtual bool init(KTBone* bone);

    /// Appends a body for contour, its calculated vertices all (0, 0).
    void addContourData(KTContourData* contour);
    /// addContourData for each KTContourData of contours, in order.
    void addContourDataList(KTArray* contours);

    /// Set while the detector's display is the bone's current display.
    void setActive(bool active) { m_bActive = active; }
    bool getActive() const { return m_bActive; }
    /// While active, every contour vertex transformed by t into its body's
    /// calculated list; nothing otherwise.
    void updateTransform(const KTAffineTransform& t);

    KTArray* getColliderBodyList() const { return m_pColliderBodyList; }
    virtual KTBone* getBone() { return m_pBone; }
    /// Not retained.
    virtual void setBone(KTBone* bone) { m_pBone = bone; }

private:
    /// Retained KTColliderBody list.
    KTArray* m_pColliderBodyList = nullptr;
    KTBone* m_pBone = nullptr;
    bool m_bActive = false;
};

} // namespace kite::extension
