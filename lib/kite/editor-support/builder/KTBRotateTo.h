#pragma once
// Turns the node's rotation to an angle (degrees) the way the editor drew
// it: by the plain difference, never reduced to the shorter way round (350
// to 10 turns back through 340 degrees). Subclasses pick the axis.

#include "kite/core/actions/KTActionInterval.h"

namespace kite::extension {

class KTBRotateTo : public KTActionInterval
{
public:
    /// Autoreleased; null when the duration cannot be set.
    static KTBRotateTo* create(float fDuration, float fAngle);

    bool initWithDuration(float fDuration, float fAngle);
    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    void update(float time) override;

protected:
    virtual float angleOf(KTNode* pNode);
    virtual void setAngleOf(KTNode* pNode, float fAngle);
    /// The copy of a subclass: duration and destination.
    template <typename T> T* copyAs(KTZone* pZone)
    {
        KTCopyZone<T> copy(pZone);
        KTActionInterval::copyWithZone(copy.zone());
        copy->initWithDuration(m_fDuration, m_fDstAngle);
        return copy.get();
    }
    template <typename T> static T* createAs(float fDuration, float fAngle)
    {
        auto* pAction = new T();
        return ktAutoreleasedIf(pAction, pAction->initWithDuration(fDuration, fAngle));
    }

private:
    float m_fStartAngle = 0.0f;
    float m_fDstAngle = 0.0f;
    float m_fDiffAngle = 0.0f;
};

} // namespace kite::extension
