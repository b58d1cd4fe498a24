#pragma once
// The frame clock of an armature's animation and of each bone's tween: turns
// elapsed seconds into animation frames (a fixed 1/60 s each, whatever the
// director's rate) and a progress through the current segment, and lets the
// subclass decide what the end of a segment means (loop, finish, leave the
// blend-in) in updateHandler.

#include "kite/core/objects/KTObject.h"

namespace kite::extension {

/// Loop states of a clock. The negative ones are blend-ins (lead-ins).
enum KTAnimationType {
    kArmatureSingleFrame = -4,
    kArmatureNoLoop = -3,
    kArmatureToLoopFront = -2,
    kArmatureToLoopBack = -1,
    kArmatureLoopFront = 0,
    kArmatureLoopBack = 1,
    kArmatureLoopEnd = 2,
};

class KTProcessBase : public KTObject
{
public:
    KTProcessBase() = default;

    /// One step: nothing while complete or paused, for a dt above 1 s or for
    /// a clock without frames; otherwise advances and calls updateHandler.
    void update(float dt) override;

    /// Starts a lead-in of durationTo frames. The base ignores durationTween
    /// and loop; subclasses set them.
    virtual void play(int durationTo, int durationTween, int loop, int tweenEasing);
    virtual void pause();
    virtual void resume();
    virtual void stop();
    /// The frame the progress stands at in the raw duration.
    virtual int getCurrentFrameIndex();
    /// Jumps to a frame, leaving any lead-in.
    virtual void gotoFrame(int frameIndex);
    /// Called after each step that advanced the clock.
    virtual void updateHandler() {}

    virtual float getProcessScale() { return m_fProcessScale; }
    virtual void setProcessScale(float scale) { m_fProcessScale = scale; }
    virtual bool getIsPause() { return m_bIsPause; }
    virtual void setIsPause(bool pause) { m_bIsPause = pause; }
    virtual bool getIsComplete() { return m_bIsComplete; }
    virtual void setIsComplete(bool complete) { m_bIsComplete = complete; }
    virtual bool getIsPlaying() { return m_bIsPlaying; }
    virtual void setIsPlaying(bool playing) { m_bIsPlaying = playing; }
    virtual float getCurrentPercent() { return m_fCurrentPercent; }
    virtual void setCurrentPercent(float percent) { m_fCurrentPercent = percent; }
    virtual int getRawDuration() { return m_iRawDuration; }
    virtual void setRawDuration(int duration) { m_iRawDuration = duration; }
    virtual int getLoopType() { return m_eLoopType; }
    virtual void setLoopType(int type) { m_eLoopType = type; }
    virtual int getTweenEasing() { return m_eTweenEasing; }
    virtual void setTweenEasing(int type) { m_eTweenEasing = type; }

protected:
    /// currentPercent for frame index of a clock of rawDuration frames; 0
    /// for a clock of one frame (or none), where there is nothing to divide.
    float percentOfFrame(int frameIndex) const;

    /// Frames advanced per animation frame.
    float m_fProcessScale = 1;
    bool m_bIsPause = true;
    bool m_bIsComplete = true;
    bool m_bIsPlaying = false;
    /// Progress through the current segment, 0 to 1.
    float m_fCurrentPercent = 0;
    int m_iRawDuration = 0;
    int m_eLoopType = kArmatureLoopBack;
    int m_eTweenEasing = 0;
    /// Frames of one pass.
    int m_iDurationTween = 0;
    /// Frames elapsed in the current segment.
    float m_fCurrentFrame = 0;
    int m_iCurFrameIndex = 0;
    /// Frames of the current segment: the lead-in first, then the pass.
    int m_iNextFrameIndex = 0;
    /// Seconds per animation frame.
    float m_fAnimationInterval = 1.0f / 60;
};

} // namespace kite::extension
