#pragma once
// Plays one bone's timeline inside one animation state: finds the key frame
// under the playhead, tells the bone when a frame is entered, and eases the
// transform, pivot and colour towards the next frame. The result
// (`transform`, `pivot`) is a delta the animation blends into the bone's
// tween. Pooled process-wide; main thread only.

#include "kite/core/objects/SlabAllocator.h"
#include "kite/editor-support/skeleton/ColorTransform.h"
#include "kite/editor-support/skeleton/DBTransform.h"
#include "kite/editor-support/skeleton/Point.h"

#include <cstddef>
#include <cstdint>

namespace skeleton {

class AnimationState;
class Bone;
class TransformFrame;
class TransformTimeline;

class TimelineState
{
public:
    // Every frame walks these by the thousand.
    KT_SLAB_ALLOCATED(TimelineState)

    /// The last pooled state, or a new one.
    static TimelineState* borrowObject();
    /// Clears the state and pools it (once).
    static void returnObject(TimelineState* state);
    /// Clears and forgets every pooled state (they are not deleted: see
    /// AnimationState::clear).
    static void clear();
    /// value (0..1) eased: easing 1 ease-out, 2 ease-in-out, -1 ease-in,
    /// fractions mixed with linear motion, 0 linear.
    static float getEaseValue(float value, float easing);

    void fadeIn(Bone* bone, AnimationState* animationState, TransformTimeline* timeline);
    /// Wraps the output's skews into [-π, π] so a fading pose takes no extra turns.
    void fadeOut();
    /// progress: the state's time over its clip's duration, loops included.
    void update(float progress);

    DBTransform transform;
    Point pivot;
    /// The current frame shows the display: only active states are blended.
    bool tweenActive = false;

private:
    void reset();
    /// Moves currentFrame to the frame under played; true when it changed.
    bool seekFrame(float played);
    /// Sets up the tween towards the frame after the current one.
    void enterFrame(int32_t loops);
    /// The frame's colour, or none, passed to the bone without a tween.
    void applyFrameColor(const TransformFrame& frame);
    void applyFrameTransform(const TransformFrame& frame);
    void tweenTo(float played);

    /// 1: several frames; -1: exactly one; 0: nothing more to do.
    int32_t m_updateState = 0;
    AnimationState* m_animationState = nullptr;
    Bone* m_bone = nullptr;
    TransformTimeline* m_timeline = nullptr;
    TransformFrame* m_currentFrame = nullptr;
    /// Index of m_currentFrame in the timeline's frames.
    size_t m_currentFrameIndex = 0;
    float m_currentFramePosition = 0;
    float m_currentFrameDuration = 0;
    DBTransform m_durationTransform;
    Point m_durationPivot;
    ColorTransform m_durationColor;
    DBTransform m_originTransform;
    Point m_originPivot;
    /// NaN: no tween.
    float m_tweenEasing = 0;
    bool m_tweenTransform = false;
    bool m_tweenColor = false;
    /// Seconds.
    float m_totalTime = 0;
    /// In the pool: returned and not borrowed since. A teardown returns
    /// thousands of states; the flag keeps each return from searching them.
    bool m_pooled = false;
};

} // namespace skeleton
