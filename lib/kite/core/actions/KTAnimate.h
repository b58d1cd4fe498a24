#pragma once
// Plays a sprite-frame animation on a sprite, each frame at its share of a
// loop, for the animation's loops. A target that is not a sprite is refused
// with a log line.

#include "kite/core/actions/KTActionInterval.h"

#include <vector>

namespace kite {

class KTAnimation;
class KTSpriteFrame;

class KTAnimate : public KTActionInterval
{
public:
    /// Autoreleased; null (with a log line) for a null animation.
    static KTAnimate* create(KTAnimation* pAnimation);

    KTAnimate() = default;
    /// Releases the animation and the original frame.
    ~KTAnimate() override;

    /// Duration = one loop × loops; the frames' split times are taken now.
    bool initWithAnimation(KTAnimation* pAnimation);
    virtual KTAnimation* getAnimation() { return m_pAnimation; }
    /// Retained.
    virtual void setAnimation(KTAnimation* pAnimation);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    /// Puts the original frame back when the animation asks for it.
    void stop() override;
    void update(float t) override;
    /// The frames last to first with the same timing.
    KTFiniteTimeAction* reverse() override;

private:
    /// Retained.
    KTAnimation* m_pAnimation = nullptr;
    /// The share of one loop (0..1) at which each frame is shown.
    std::vector<float> m_splitTimes;
    int m_nNextFrame = 0;
    /// Retained between a start and the next start; may be null.
    KTSpriteFrame* m_pOrigFrame = nullptr;
    unsigned int m_uExecutedLoops = 0;
};

} // namespace kite
