#include "kite/editor-support/studio/armature/KTProcessBase.h"

#include <cmath>

namespace kite::extension {

void KTProcessBase::update(float dt)
{
    // A dt above a second is a stall (a breakpoint, a load): skipping it
    // keeps movements from jumping.
    if (m_bIsComplete || m_bIsPause || dt > 1 || m_iRawDuration < 1)
        return;
    if (m_iNextFrameIndex < 1) {
        m_fCurrentPercent = 1;
        m_fCurrentFrame = 0;
    } else {
        const float frames = m_fCurrentFrame + m_fProcessScale * (dt / m_fAnimationInterval);
        const auto segment = static_cast<float>(m_iNextFrameIndex);
        m_fCurrentPercent = frames / m_iNextFrameIndex;
        // Every clock of every armature steps each frame: the remainder is
        // only worked out when the segment ends (fmod is the step's dearest
        // operation, and gives frames itself inside the segment).
        m_fCurrentFrame = frames >= 0 && frames < segment ? frames : std::fmod(frames, segment);
    }
    updateHandler();
}

void KTProcessBase::play(int durationTo, int /*durationTween*/, int /*loop*/, int tweenEasing)
{
    m_bIsComplete = false;
    m_bIsPause = false;
    m_bIsPlaying = true;
    m_fCurrentFrame = 0;
    m_iNextFrameIndex = durationTo;
    m_eTweenEasing = tweenEasing;
}

void KTProcessBase::pause()
{
    m_bIsPause = true;
    m_bIsPlaying = false;
}

void KTProcessBase::resume()
{
    m_bIsPause = false;
    m_bIsPlaying = true;
}

void KTProcessBase::stop()
{
    m_bIsComplete = true;
    m_bIsPlaying = false;
}

int KTProcessBase::getCurrentFrameIndex()
{
    m_iCurFrameIndex = static_cast<int>((m_iRawDuration - 1) * m_fCurrentPercent);
    return m_iCurFrameIndex;
}

void KTProcessBase::gotoFrame(int frameIndex)
{
    if (m_eLoopType == kArmatureNoLoop)
        m_eLoopType = kArmatureLoopEnd;
    else if (m_eLoopType == kArmatureToLoopFront)
        m_eLoopType = kArmatureLoopFront;
    m_iCurFrameIndex = frameIndex;
    m_iNextFrameIndex = m_iDurationTween;
}

float KTProcessBase::percentOfFrame(int frameIndex) const
{
    return m_iRawDuration > 1 ? static_cast<float>(frameIndex) / (m_iRawDuration - 1) : 0.0f;
}

} // namespace kite::extension
