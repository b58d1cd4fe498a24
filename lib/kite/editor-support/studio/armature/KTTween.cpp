/*
 * Moves one bone's pose along its track. play picks the first segment and writes its start pose;
 * after that updateHandler turns m_fCurrentPercent into a phase change or a wrap, updateFrameData
 * finds the key frames around that time, and tweenNodeTo writes the blend into the bone's tween
 * data. A segment is kept as its start in m_tFrom and its difference in m_tBetween, with
 * m_iTotalDuration and m_iBetweenDuration marking its first frame and its length. Each change of
 * segment goes through setBetween, which also applies the key frame it starts from.
 */
#include "kite/editor-support/studio/armature/KTTween.h"

#include "kite/editor-support/studio/armature/ArmatureReadiness.h"
#include "kite/editor-support/studio/armature/KTArmature.h"
#include "kite/editor-support/studio/armature/KTArmatureAnimation.h"
#include "kite/editor-support/studio/armature/KTBone.h"
#include "kite/editor-support/studio/armature/KTDisplayManager.h"
#include "kite/editor-support/studio/armature/KTFrameData.h"
#include "kite/editor-support/studio/armature/KTMovementBoneData.h"
#include "kite/editor-support/studio/armature/KTTweenFunction.h"

#include <algorithm>
#include <cmath>

namespace kite::extension {

namespace {

/// Colour channels leave the tween clamped: an overshooting easing curve
/// must not wrap a channel round.
int clampedChannel(float value)
{
    // The cast drops the fraction before the limits apply: 280.7 becomes 280 and then 255, and
    // -3.2 becomes -3 and then 0.
    return std::clamp(static_cast<int>(value), 0, 255);
}

} // namespace

void KTTween::prefetchBone() const
{
    // m_pBone is null until init has run, so a bare tween asks for nothing.
    if (m_pBone != nullptr)
        m_pBone->prefetchForUpdate();
}

void KTTween::prefetchBoneDisplay() const
{
    if (m_pBone != nullptr)
        m_pBone->prefetchDisplayForUpdate();
}

KTTween* KTTween::create(KTBone* bone)
{
    auto* tween = new KTTween();
    return ktAutoreleasedIf(tween, tween->init(bone));
}

bool KTTween::init(KTBone* bone)
{
    if (bone == nullptr)
        return false;
    const KTFrameData fresh;
    // Both segment records start from a default frame, so a blend made before the first play reads
    // defined values.
    m_tFrom.copy(&fresh);
    m_tBetween.copy(&fresh);
    m_pBone = bone;
    m_pTweenData = bone->getTweenData();
    // A negative index means no display, which setBetween tells apart from a shown one.
    m_pTweenData->displayIndex = -1;
    // Stays null for a bone outside an armature; updateFrameData checks for that before it raises
    // an event.
    m_pAnimation = bone->getArmature() != nullptr ? bone->getArmature()->getAnimation() : nullptr;
    return true;
}

void KTTween::resetSegment()
{
    // With both durations at 0 the segment covers no time, so the range test in updateFrameData
    // fails for every played time and the key frames are looked up again. Index 0 makes that walk
    // start at the first key frame.
    m_iBetweenDuration = 0;
    m_iTotalDuration = 0;
    m_iFromIndex = 0;
    m_iToIndex = 0;
}

KTFrameData* KTTween::frameAt(int index) const
{
    // The track must have been set first, by play or setMovementBoneData.
    return m_pMovementBoneData->getFrameData(index);
}

// The track needs at least one key frame, as the first one is read at once, whatever the durations
// are.
void KTTween::play(KTMovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
                   int tweenEasing)
{
    KTProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    m_eLoopType = loop != 0 ? kArmatureToLoopFront : kArmatureNoLoop;
    resetSegment();

    // Compared before the member is overwritten, or every call would look like a replay of the
    // same track.
    const bool sameTrack = movementBoneData == m_pMovementBoneData;
    m_pMovementBoneData = movementBoneData;
    m_iRawDuration = static_cast<int>(movementBoneData->duration);
    const int frameCount = static_cast<int>(movementBoneData->frames.count());
    KTFrameData* first = frameAt(0);
    m_pTweenData->displayIndex = first->displayIndex;
    // The tween data always holds the pose relative to the bind pose (the
    // bone composes the two into its own world info), so it blends from it
    // as it stands.

    if (m_iRawDuration == 0 || frameCount == 1) {
        // A track with nothing to interpolate blends once, from the current pose to its only pose,
        // or sits on it at once when durationTo is 0.
        m_eLoopType = kArmatureSingleFrame;
        setBetween(durationTo == 0 ? first : m_pTweenData, first);
        m_iFrameTweenEasing = kTweenEasingLinear;
    } else {
        // The track's scale stretches the pass, and the fraction is dropped: 15 frames at a scale
        // of 1.5 give 22.
        m_iDurationTween = static_cast<int>(durationTween * movementBoneData->scale);
        if (loop != 0 && movementBoneData->delay != 0) {
            // Starts from the pose the delay reaches; as a frame it has no
            // display, blend or easing of its own.
            const float percent = updateFrameData(1 - movementBoneData->delay);
            // A delay of 0.25 aims the lead-in at 0.75 of the track. updateFrameData has just made
            // that place the current segment, so tweenNodeTo can write its pose into this local
            // frame before setBetween replaces the segment.
            KTFrameData reached;
            reached.copy(&m_tBetween);
            setBetween(m_pTweenData, tweenNodeTo(percent, &reached));
        } else {
            // Replaying the same track skips the blend from the current pose and starts on the
            // first key frame, even when durationTo is not 0.
            setBetween(durationTo == 0 || sameTrack ? first : m_pTweenData, first);
        }
    }
    // Writes the start pose now, so the bone doesn't wait for the first step.
    tweenNodeTo(0);
}

void KTTween::gotoAndPlay(int frameIndex)
{
    gotoFrame(frameIndex);
    // The old segment belongs to the place the bone has left; without the reset its key frames
    // could still be taken as current.
    resetSegment();
    m_bIsPlaying = true;
    m_bIsComplete = m_bIsPause = false;
    m_fCurrentPercent = percentOfFrame(m_iCurFrameIndex);
    m_fCurrentFrame = m_iNextFrameIndex * m_fCurrentPercent;
}

void KTTween::gotoAndPause(int frameIndex)
{
    // The pause has to come last, because gotoAndPlay clears m_bIsPause and sets m_bIsPlaying.
    gotoAndPlay(frameIndex);
    pause();
}

void KTTween::updateHandler()
{
    // The current phase has used up its frames; the switch picks what follows, and the pose code
    // after it still runs in the same step.
    if (m_fCurrentPercent >= 1) {
        switch (m_eLoopType) {
        case kArmatureSingleFrame:
            m_fCurrentPercent = 1;
            m_bIsPlaying = false;
            break;
        case kArmatureNoLoop: {
            m_eLoopType = kArmatureLoopEnd;
            // The time past the lead-in is carried into the pass. At 1.2 of a 10 frame lead-in, 2
            // frames are left over, which is 0.1 of a 20 frame pass. A pass shorter than one frame
            // counts as finished, which also avoids dividing by zero.
            const float percent =
                m_iDurationTween < 1 ? 1 : (m_fCurrentPercent - 1) * m_iNextFrameIndex / m_iDurationTween;
            if (percent >= 1) {
                m_fCurrentPercent = 1;
                m_bIsComplete = true;
                m_bIsPlaying = false;
            } else {
                m_fCurrentPercent = percent;
                m_iNextFrameIndex = m_iDurationTween;
                m_fCurrentFrame = m_iDurationTween * percent;
                resetSegment();
            }
            break;
        }
        case kArmatureToLoopFront: {
            m_eLoopType = kArmatureLoopFront;
            // At least 1, because the frame is divided by it below.
            m_iNextFrameIndex = std::max(m_iDurationTween, 1);
            const float delay = m_pMovementBoneData->delay;
            if (delay == 0) {
                m_fCurrentPercent = 0;
                m_fCurrentFrame = 0;
            } else {
                // A delay of 0.25 in a pass of 20 frames starts at frame 15, so at 0.75, the place
                // the lead-in aimed for.
                m_fCurrentFrame = m_iNextFrameIndex * (1 - delay);
                m_fCurrentPercent = m_fCurrentFrame / m_iNextFrameIndex;
            }
            resetSegment();
            break;
        }
        case kArmatureLoopEnd:
            m_fCurrentPercent = 1;
            m_bIsComplete = true;
            m_bIsPlaying = false;
            break;
        default:
            // Frame 21 of 20 becomes frame 1. The key frame indices are kept, unlike in
            // resetSegment, so the walk goes on from m_iToIndex.
            m_fCurrentFrame = std::fmod(m_fCurrentFrame, static_cast<float>(m_iNextFrameIndex));
            m_iTotalDuration = 0;
            m_iBetweenDuration = 0;
            break;
        }
    }

    // Negative loop types blend straight along the segment play has set, where 0.5 is eased to
    // about 0.71; the others look up their key frames.
    float percent = m_fCurrentPercent;
    if (percent < 1 && m_eLoopType < 0) {
        // The lead-in eases out of the previous pose.
        percent = static_cast<float>(std::sin(percent * M_PI / 2));
        m_fCurrentPercent = percent;
    } else if (m_eLoopType >= 0) {
        percent = updateFrameData(percent);
    }
    // Without easing the tween data keeps what it last received.
    if (m_iFrameTweenEasing != kTweenEasingNone)
        tweenNodeTo(percent);
}

float KTTween::updateFrameData(float percent)
{
    if (percent > 1 && m_pMovementBoneData->delay != 0)
        percent = std::fmod(percent, 1.0f);
    // Key frame times run from 0 to the duration less 1: with 11 frames, 0.5 is time 5.
    const float playedTime = (m_iRawDuration - 1) * percent;

    // While the time stays inside the current segment, neither the lookup nor its events run
    // again.
    if (playedTime < m_iTotalDuration || playedTime >= m_iTotalDuration + m_iBetweenDuration) {
        const int length = static_cast<int>(m_pMovementBoneData->frames.count());
        KTFrameData* first = frameAt(0);
        KTFrameData* last = frameAt(length - 1);
        if (playedTime < first->frameIndex) {
            setBetween(first, first);
            return m_fCurrentPercent;
        }
        if (playedTime >= last->frameIndex) {
            // The first step past the last key frame still takes the walk, so that its event is
            // raised; later steps just hold its pose.
            if (m_bPassLastFrame) {
                setBetween(last, last);
                return m_fCurrentPercent;
            }
            m_bPassLastFrame = true;
        } else {
            m_bPassLastFrame = false;
        }

        KTFrameData* from = nullptr;
        KTFrameData* to = nullptr;
        // Key frames out of time order (a malformed file) could keep the
        // walk going round: it stops after one full turn.
        for (int steps = 0; steps <= length; ++steps) {
            // The walk resumes at the end of the previous segment instead of at 0, so key frames
            // skipped by a long step are visited too and raise their events.
            m_iFromIndex = std::clamp(m_iToIndex, 0, length - 1);
            from = frameAt(m_iFromIndex);
            m_iTotalDuration = from->frameIndex;
            m_iToIndex = m_iFromIndex + 1 < length ? m_iFromIndex + 1 : 0;
            to = frameAt(m_iToIndex);
            if (!from->event.empty() && m_pAnimation != nullptr && !m_pAnimation->isIgnoreFrameEvent())
                m_pAnimation->frameEvent(m_pBone, from->event.c_str(), from->frameIndex,
                                         static_cast<int>(playedTime));
            if (playedTime == from->frameIndex || (m_bPassLastFrame && m_iFromIndex == length - 1))
                break;
            if (playedTime >= from->frameIndex && playedTime < to->frameIndex)
                break;
        }
        m_iBetweenDuration = to->frameIndex - from->frameIndex;
        m_iFrameTweenEasing = from->tweenEasing;
        setBetween(from, to, false);
    }

    // With keys at 0, 5 and 10, time 7 lies in the segment from 5 and gives (7 - 5) / 5 = 0.4. Two
    // keys at the same time give 0 instead of a division by zero.
    percent = m_iBetweenDuration == 0 ? 0 : (playedTime - m_iTotalDuration) / m_iBetweenDuration;
    // The key frame's own easing wins over the movement's, which fills in only when the key frame
    // is linear.
    const int type = m_iFrameTweenEasing != kTweenEasingLinear ? m_iFrameTweenEasing : m_eTweenEasing;
    if (type != kTweenEasingNone && type != kTweenEasingLinear && !m_bPassLastFrame)
        percent = KTTweenFunction::tweenTo(percent, type, m_tFrom.easingParams(), m_tFrom.easingParamCount);
    return percent;
}

void KTTween::setBetween(KTFrameData* start, KTFrameData* end, bool limit)
{
    // A segment that shows or hides the display holds its pose.
    if (start->displayIndex < 0 && end->displayIndex >= 0) {
        // Taking end as the start makes the bone appear in its new place instead of sliding there
        // from where it was hidden.
        m_tFrom.copy(end);
        m_tBetween.subtract(end, end, limit);
    } else if (end->displayIndex < 0 && start->displayIndex >= 0) {
        m_tFrom.copy(start);
        m_tBetween.subtract(end, end, limit);
    } else {
        m_tFrom.copy(start);
        m_tBetween.subtract(start, end, limit);
    }
    if (!start->tweenFrame) {
        // A key frame that doesn't tween is copied whole. The flag is then set again because the
        // tween data may itself become a segment's start, and tweenNodeTo would freeze a start
        // without it.
        m_pTweenData->copy(start);
        m_pTweenData->tweenFrame = true;
    }
    arriveKeyFrame(start);
}

void KTTween::arriveKeyFrame(KTFrameData* keyFrame)
{
    if (keyFrame == nullptr)
        return;
    KTDisplayManager* displayManager = m_pBone->getDisplayManager();
    // A display forced on the bone outranks the one the key frame names.
    if (!displayManager->getForceChangeDisplay())
        displayManager->changeDisplayWithIndex(keyFrame->displayIndex, false);
    m_pTweenData->zOrder = keyFrame->zOrder;
    m_pBone->updateZOrder();
    m_pBone->setBlendFunc(keyFrame->blendFunc);
    KTArmature* childArmature = m_pBone->getChildArmature();
    if (childArmature != nullptr && !keyFrame->movement.empty())
        childArmature->getAnimation()->play(keyFrame->movement.c_str(), -1, -1, -1, kTweenEasingNone);
}

KTFrameData* KTTween::tweenNodeTo(float percent, KTFrameData* node)
{
    if (node == nullptr)
        node = m_pTweenData;
    // Holds the start pose for the whole segment.
    if (!m_tFrom.tweenFrame)
        percent = 0;
    // Start plus a share of the difference: from 10 with a difference of 20, 0.25 gives 15.
    node->x = m_tFrom.x + percent * m_tBetween.x;
    node->y = m_tFrom.y + percent * m_tBetween.y;
    node->scaleX = m_tFrom.scaleX + percent * m_tBetween.scaleX;
    node->scaleY = m_tFrom.scaleY + percent * m_tBetween.scaleY;
    node->skewX = m_tFrom.skewX + percent * m_tBetween.skewX;
    node->skewY = m_tFrom.skewY + percent * m_tBetween.skewY;
    m_pBone->setTransformDirty(true);
    // Colours are left alone, and the bone's colour update is saved, when the segment carries
    // none.
    if (m_tBetween.hasColor)
        tweenColorTo(percent, node);
    return node;
}

void KTTween::tweenColorTo(float percent, KTFrameData* node)
{
    node->a = clampedChannel(m_tFrom.a + m_tBetween.a * percent);
    node->r = clampedChannel(m_tFrom.r + m_tBetween.r * percent);
    node->g = clampedChannel(m_tFrom.g + m_tBetween.g * percent);
    node->b = clampedChannel(m_tFrom.b + m_tBetween.b * percent);
    m_pBone->updateColor();
}

bool KTTween::isReadyFor(const char* operation) const
{
    return readyOrLogged(m_pBone != nullptr, "KTTween", operation);
}

} // namespace kite::extension
