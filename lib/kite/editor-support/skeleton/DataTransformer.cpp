/*
 * Turns armature-space poses into the deltas the runtime plays. The `global` poses of bones and
 * frames are only read and the results go to `transform`, so parents and children can be handled
 * in either order. Bone rest poses have to be made parent-relative first, because the timeline
 * pass subtracts them from each key frame. That pass samples the parent's timeline at the frame's
 * start, moves the frame into that pose's space, then takes off the rest pose and the timeline's
 * first frame.
 */
#include "kite/editor-support/skeleton/DataTransformer.h"

#include "kite/editor-support/skeleton/AnimationData.h"
#include "kite/editor-support/skeleton/ArmatureData.h"
#include "kite/editor-support/skeleton/BoneData.h"
#include "kite/editor-support/skeleton/ConstValues.h"
#include "kite/editor-support/skeleton/SkinData.h"
#include "kite/editor-support/skeleton/SlotData.h"
#include "kite/editor-support/skeleton/TimelineState.h"
#include "kite/editor-support/skeleton/TransformFrame.h"
#include "kite/editor-support/skeleton/TransformMath.h"
#include "kite/editor-support/skeleton/TransformTimeline.h"

#include <cmath>

namespace skeleton {
namespace {

constexpr float kDoublePi = 6.2831855f;

// Scratch for makeTimelineRelative, overwritten for each frame with a parent: first the frame's
// pose, then the parent's pose at the same time.
DBTransform helpTransform1;
DBTransform helpTransform2;

// Frames of transform timelines are TransformFrames: the reader makes no others.
TransformFrame* frameAt(const TransformTimeline& timeline, size_t index)
{
    return static_cast<TransformFrame*>(timeline.frames[index]);
}

// The first slot in skin order wins when several hang on one bone; null without a skin or a match.
const SlotData* slotOfBone(const SkinData* skin, const std::string& boneName)
{
    if (skin == nullptr)
        return nullptr;
    for (const SlotData* slot : skin->slots)
        if (slot->parent == boneName)
            return slot;
    return nullptr;
}

void subtract(DBTransform& t, const DBTransform& rest)
{
    t.x -= rest.x;
    t.y -= rest.y;
    t.skewX -= rest.skewX;
    t.skewY -= rest.skewY;
    t.scaleX -= rest.scaleX;
    t.scaleY -= rest.scaleY;
}

// Picks the turn count that makes the tween from prev to t run the way prev asks, since a frame's
// tweenRotate governs the stretch after it. With prev at 1.0 and t at 0.5, a tweenRotate of 1 sees
// dX = -0.5 and adds one turn (6.78), and 2 adds two (13.07). Negative values mirror this: -1
// takes off a turn only when dX is above 0.
void unwrapRotation(DBTransform& t, const TransformFrame& prev)
{
    const DBTransform& p = prev.transform;
    const int32_t r = prev.tweenRotate;
    if (r == 0) {
        t.skewX = p.skewX + TransformMath::normalizeRadian(t.skewX - p.skewX);
        t.skewY = p.skewY + TransformMath::normalizeRadian(t.skewY - p.skewY);
        return;
    }
    const float dX = t.skewX - p.skewX;
    float turns = 0;
    if (r < 0) {
        if (dX > 0)
            turns -= 1;
        turns += static_cast<float>(r) + 1;
    } else {
        if (dX < 0)
            turns += 1;
        if (r > 1)
            turns += static_cast<float>(r) - 1;
    }
    // Both axes get the count found from skewX, so the skew between them is kept.
    t.skewX += turns * kDoublePi;
    t.skewY += turns * kDoublePi;
}

// Example for x without a parent: with a rest pose of 10 and frames at 12 and 17, subtracting the
// rest gives 2 and 7. The first becomes originTransform.x = 2, and the frames end as 0 and 5.
// Scales are differences too, so 0 means unchanged.
void makeTimelineRelative(TransformTimeline& timeline, const BoneData& bone, const TransformTimeline* parentTimeline,
                          const BoneData* parentBone, const SlotData* slot)
{
    const TransformFrame* prev = nullptr;
    for (size_t i = 0; i < timeline.frames.size(); ++i) {
        TransformFrame& frame = *frameAt(timeline, i);
        if (parentTimeline != nullptr) {
            helpTransform1 = frame.global;
            // Where the parent has no frame at this time, its rest pose stands.
            helpTransform2 = parentBone->global;
            DataTransformer::sampleTimeline(*parentTimeline, helpTransform2, frame.position);
            TransformMath::toParentSpace(helpTransform1, helpTransform2);
            frame.transform = helpTransform1;
        } else {
            frame.transform = frame.global;
        }
        DBTransform& t = frame.transform;
        subtract(t, bone.transform);
        if (slot != nullptr && !timeline.transformed)
            frame.zOrder -= slot->zOrder;
        // The origin is taken after the rest pose is subtracted and before the frame itself is
        // reduced by it, so the first frame's translation and scale deltas come out as 0.
        if (prev == nullptr) {
            timeline.originTransform = t;
            timeline.originTransform.skewX = TransformMath::normalizeRadian(t.skewX);
            timeline.originTransform.skewY = TransformMath::normalizeRadian(t.skewY);
            timeline.originPivot = frame.pivot;
        }
        const DBTransform& origin = timeline.originTransform;
        t.x -= origin.x;
        t.y -= origin.y;
        t.skewX = TransformMath::normalizeRadian(t.skewX - origin.skewX);
        t.skewY = TransformMath::normalizeRadian(t.skewY - origin.skewY);
        t.scaleX -= origin.scaleX;
        t.scaleY -= origin.scaleY;
        // Pivot and zOrder are changed in place, unlike `transform`, which is rebuilt from
        // `global`; the flag keeps a second pass from subtracting again.
        if (!timeline.transformed) {
            frame.pivot.x -= timeline.originPivot.x;
            frame.pivot.y -= timeline.originPivot.y;
        }
        // Has to follow the normalizing above, which would strip the whole turns added here. prev
        // is already unwrapped, so turns carry on from frame to frame.
        if (prev != nullptr)
            unwrapRotation(t, *prev);
        prev = &frame;
    }
    timeline.transformed = true;
}

} // namespace

void DataTransformer::makeBonesParentRelative(ArmatureData& armature)
{
    // A bone without a parent, or whose parent name is not found, keeps its armature-space pose.
    for (auto it = armature.bones.rbegin(); it != armature.bones.rend(); ++it) {
        BoneData& bone = **it;
        bone.transform = bone.global;
        const BoneData* parent = bone.parent.empty() ? nullptr : armature.getBoneData(bone.parent);
        if (parent != nullptr)
            TransformMath::toParentSpace(bone.transform, parent->global);
    }
}

void DataTransformer::addHideTimelines(AnimationData& animation, const ArmatureData& armature)
{
    for (auto it = armature.bones.rbegin(); it != armature.bones.rend(); ++it)
        if (animation.getTimeline((*it)->name) == nullptr)
            animation.addTimeline(&TransformTimeline::hideTimeline, (*it)->name);
}

void DataTransformer::makeTimelinesRelative(AnimationData& animation, const ArmatureData& armature)
{
    const SkinData* skin = armature.getSkinData("");
    for (auto it = armature.bones.rbegin(); it != armature.bones.rend(); ++it) {
        const BoneData& bone = **it;
        TransformTimeline* timeline = animation.getTimeline(bone.name);
        if (timeline == nullptr)
            continue;
        const TransformTimeline* parentTimeline = bone.parent.empty() ? nullptr : animation.getTimeline(bone.parent);
        const BoneData* parentBone = parentTimeline != nullptr ? armature.getBoneData(bone.parent) : nullptr;
        // The parent's rest pose is the fallback when sampling finds no frame, so a parent
        // timeline is of use only together with its bone data.
        if (parentBone == nullptr)
            parentTimeline = nullptr;
        makeTimelineRelative(*timeline, bone, parentTimeline, parentBone, slotOfBone(skin, bone.name));
    }
}

bool DataTransformer::sampleTimeline(const TransformTimeline& timeline, DBTransform& out, float time)
{
    for (size_t i = timeline.frames.size(); i-- > 0;) {
        const TransformFrame& frame = *frameAt(timeline, i);
        // The span is half open: at a shared boundary the later frame applies, and the end of the
        // last frame is not covered. A frame of zero duration never matches, which also keeps the
        // division below from dividing by 0.
        if (!(frame.position <= time && time < frame.position + frame.duration))
            continue;
        // The last frame and frames with a NaN easing hold their pose; an easing of 0 is linear.
        // For a frame at 1 s lasting 0.5 s, time 1.25 gives p = 0.5, so x between 10 and 20
        // becomes 15.
        if (i + 1 < timeline.frames.size() && !isNotNumber(frame.tweenEasing) && time != frame.position) {
            float p = (time - frame.position) / frame.duration;
            if (frame.tweenEasing != 0)
                p = TimelineState::getEaseValue(p, frame.tweenEasing);
            const DBTransform& from = frame.global;
            const DBTransform& to = frameAt(timeline, i + 1)->global;
            out.x = from.x + p * (to.x - from.x);
            out.y = from.y + p * (to.y - from.y);
            out.skewX = TransformMath::normalizeRadian(from.skewX + p * (to.skewX - from.skewX));
            out.skewY = TransformMath::normalizeRadian(from.skewY + p * (to.skewY - from.skewY));
            out.scaleX = from.scaleX + p * (to.scaleX - from.scaleX);
            out.scaleY = from.scaleY + p * (to.scaleY - from.scaleY);
        } else {
            out = frame.global;
        }
        return true;
    }
    return false;
}

} // namespace skeleton
