#pragma once
// Rewrites freshly read skeleton data into the relative form the runtime
// plays: bone rest poses relative to their parents, key frames relative to
// the parent's animated pose, the bone's rest pose and the timeline's first
// frame, with rotations unwrapped the way each frame's tweenRotate asks.
// Runs once, while the reader builds the data. Main thread only (shares
// TransformMath's scratch values).

namespace skeleton {

class AnimationData;
class ArmatureData;
class DBTransform;
class TransformTimeline;

class DataTransformer
{
public:
    static void makeBonesParentRelative(ArmatureData& armature);
    /// Maps every bone the animation does not move to the shared hide timeline.
    static void addHideTimelines(AnimationData& animation, const ArmatureData& armature);
    static void makeTimelinesRelative(AnimationData& animation, const ArmatureData& armature);
    /// The interpolated `global` of the timeline at time (seconds) into out;
    /// false, out untouched, when no frame covers the time.
    static bool sampleTimeline(const TransformTimeline& timeline, DBTransform& out, float time);
};

} // namespace skeleton
