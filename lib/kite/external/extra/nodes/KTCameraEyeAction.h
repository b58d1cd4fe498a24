#pragma once
// An interval action that moves the eye of its target's camera by a vector
// over its duration. With the flag false the camera's eye at the start is
// added to the vector (the vector keeps the sum); with true the vector is
// used as given. A change made to the eye by other code while the action
// runs is kept: each step adds its own movement on top.

#include "kite/core/actions/KTActionInterval.h"

namespace kite {

class KTCameraEyeAction : public KTActionInterval
{
public:
    /// Autoreleased; null when the interval cannot be set up.
    static KTCameraEyeAction* create(float duration, bool flag, float eyeX, float eyeY, float eyeZ);

    KTCameraEyeAction() = default;

    virtual bool initWithDuration(float duration, bool flag, float eyeX, float eyeY, float eyeZ);
    /// The eye at t = 0, kept instead of the camera's eye when the action
    /// starts; call it before the action starts.
    void setStart(float x, float y, float z);

    void startWithTarget(KTNode* pTarget) override;
    void update(float t) override;

private:
    struct Eye {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };

    /// The camera's eye now.
    Eye currentEye() const;

    Eye m_vector;
    bool m_bFlag = false;
    Eye m_start;
    bool m_bStartSet = false;
    /// The eye this action last wrote (or found at the start).
    Eye m_previous;
};

} // namespace kite
