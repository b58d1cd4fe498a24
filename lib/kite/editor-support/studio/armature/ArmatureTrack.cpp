/*
 * Turns a bone's key frames, read one after another, into a timed track. The track's duration is
 * the running clock: timed frames start at it and advance it, and the closing frame lands on its
 * final value. Appending therefore comes first and finishing last.
 */
#include "kite/editor-support/studio/armature/ArmatureTrack.h"

#include "kite/editor-support/studio/armature/KTFrameData.h"
#include "kite/core/objects/KTSaturate.h"
#include "kite/editor-support/studio/armature/KTMovementBoneData.h"

#include <cmath>

namespace kite::extension {
namespace {

/// prev moved by a whole turn towards next when they are more than π apart.
float unwrapped(float prev, float next)
{
    // Moves by one turn at most: prev 3 and next -3 differ by -6, so prev becomes about -3.28.
    const float difference = next - prev;
    if (difference < -M_PI || difference > M_PI)
        return static_cast<float>(difference < 0 ? prev - M_PI * 2 : prev + M_PI * 2);
    return prev;
}

} // namespace

void ArmatureTrack::appendTimed(KTMovementBoneData& track, KTFrameData* frame)
{
    // The start is taken before the duration grows.
    frame->frameIndex = ktSaturate<int>(track.duration);
    track.duration += frame->duration;
    track.addFrameData(frame);
}

void ArmatureTrack::unwrapRotations(KTMovementBoneData& track)
{
    // Backwards, so that each frame is compared with a successor already moved.
    for (int j = static_cast<int>(track.frames.count()) - 1; j > 0; --j) {
        KTFrameData* frame = track.getFrameData(j);
        KTFrameData* prev = track.getFrameData(j - 1);
        prev->skewX = unwrapped(prev->skewX, frame->skewX);
        prev->skewY = unwrapped(prev->skewY, frame->skewY);
    }
}

void ArmatureTrack::appendClosingFrame(KTMovementBoneData& track)
{
    const unsigned int count = track.frames.count();
    if (count == 0)
        return;
    auto* closing = new KTFrameData();
    closing->copy(track.getFrameData(static_cast<int>(count - 1)));
    // Replaces the copied index, which is the last frame's start, with its end.
    closing->frameIndex = ktSaturate<int>(track.duration);
    track.addFrameData(closing);
    closing->release();
}

void ArmatureTrack::appendByVersion(KTMovementBoneData& track, KTFrameData* frame, float dataVersion)
{
    if (dataVersion < kVersionFrameIndex)
        appendTimed(track, frame);
    else
        track.addFrameData(frame);
}

void ArmatureTrack::finishByVersion(KTMovementBoneData& track, float dataVersion)
{
    if (dataVersion < kVersionRotationKept)
        unwrapRotations(track);
    if (dataVersion < kVersionFrameIndex)
        appendClosingFrame(track);
}

} // namespace kite::extension
