#pragma once
// One frame of an animation: a sprite frame shown for a number of the
// animation's delay units, with optional user data.

#include "kite/core/objects/KTObject.h"

namespace kite {

class KTDictionary;
class KTSpriteFrame;

class KTAnimationFrame : public KTObject
{
public:
    KTAnimationFrame() = default;
    /// Releases the sprite frame and the user info.
    ~KTAnimationFrame() override;

    /// Sets the three fields through their setters; true.
    virtual bool initWithSpriteFrame(KTSpriteFrame* spriteFrame, float delayUnits, KTDictionary* userInfo);

    /// A frame holding copies of the sprite frame and the user info.
    KTObject* copyWithZone(KTZone* pZone) override;

    virtual KTSpriteFrame* getSpriteFrame() { return m_pSpriteFrame; }
    /// Retained.
    virtual void setSpriteFrame(KTSpriteFrame* pSpriteFrame);
    virtual float getDelayUnits() { return m_fDelayUnits; }
    virtual void setDelayUnits(float fDelayUnits) { m_fDelayUnits = fDelayUnits; }
    virtual KTDictionary* getUserInfo() { return m_pUserInfo; }
    /// Retained.
    virtual void setUserInfo(KTDictionary* pUserInfo);

private:
    KTSpriteFrame* m_pSpriteFrame = nullptr;
    float m_fDelayUnits = 0.0f;
    KTDictionary* m_pUserInfo = nullptr;
};

} // namespace kite
