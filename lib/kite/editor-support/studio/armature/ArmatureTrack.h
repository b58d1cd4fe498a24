#pragma once
// The steps every armature file format shares when it reads one bone's key
// frames in one movement: frame timing by duration, unwrapping rotations and
// the closing frame.

namespace kite::extension {

class KTFrameData;
class KTMovementBoneData;

/// Data versions at which the formats change.
constexpr float kVersionFrameIndex = 0.3f;      // frames carry "fi", no closing frame
constexpr float kVersionCombined = 0.3f;        // poses relative to the bind pose, skins posed
constexpr float kVersionRotationKept = 1.0f;    // skews are no longer unwrapped
constexpr float kVersionColourObject = 1.1f;    // colours in a "color" object

class ArmatureTrack
{
public:
    /// Appends frame at the track's running duration, which grows by the
    /// frame's duration.
    static void appendTimed(KTMovementBoneData& track, KTFrameData* frame);
    /// Brings each frame's skews within π of the next frame's, last first.
    static void unwrapRotations(KTMovementBoneData& track);
    /// Appends a copy of the last frame at the track's duration (nothing for
    /// a track without frames).
    static void appendClosingFrame(KTMovementBoneData& track);
    /// The JSON and binary forms: timed by duration below the frame-index
    /// version, else at the frame's own index.
    static void appendByVersion(KTMovementBoneData& track, KTFrameData* frame, float dataVersion);
    /// Unwrapping and closing frame of the JSON and binary forms, by version.
    static void finishByVersion(KTMovementBoneData& track, float dataVersion);
};

} // namespace kite::extension
