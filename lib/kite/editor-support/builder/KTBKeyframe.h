#pragma once
// One keyframe of an animated property or of a callback or sound channel:
// a value at a time, and the easing of the segment that starts here.

#include "kite/core/objects/KTObject.h"

namespace kite::extension {

class KTBKeyframe : public KTObject
{
public:
    KTBKeyframe() = default;
    /// Releases the value.
    ~KTBKeyframe() override;

    KTObject* getValue() const { return m_pValue; }
    /// Retains the new value, releases the old one.
    void setValue(KTObject* pValue) { ktAssignRetained(m_pValue, pValue); }
    /// Seconds from the start of the sequence.
    float getTime() const { return m_fTime; }
    void setTime(float fTime) { m_fTime = fTime; }
    /// 0 to 13 (see KTBAnimationManager).
    int getEasingType() const { return m_nEasingType; }
    void setEasingType(int nEasingType) { m_nEasingType = nEasingType; }
    /// Rate of the rate easings, period of the elastic ones; 0 otherwise.
    float getEasingOpt() const { return m_fEasingOpt; }
    void setEasingOpt(float fEasingOpt) { m_fEasingOpt = fEasingOpt; }

private:
    KTObject* m_pValue = nullptr;
    float m_fTime = 0.0f;
    int m_nEasingType = 0;
    float m_fEasingOpt = 0.0f;
};

} // namespace kite::extension
