/*
 * Turns an animation's progress into one bone's transform, pivot and colour at that moment. fadeIn
 * binds a borrowed state to a bone, an animation state and a timeline, and must run before update
 * has anything to do. update maps progress to a playhead time; seekFrame steps to the frame
 * covering it, enterFrame works out the differences to the next frame, and tweenTo adds an eased
 * share of them to the frame's values. Transform and pivot stay in the object to be read, while
 * colour goes straight to the bone. States come from a shared pool, and returnObject unbinds them.
 */
#include "kite/editor-support/skeleton/TimelineState.h"

#include "kite/editor-support/skeleton/AnimationData.h"
#include "kite/editor-support/skeleton/AnimationState.h"
#include "kite/editor-support/skeleton/Bone.h"
#include "kite/editor-support/skeleton/ConstValues.h"
#include "kite/editor-support/skeleton/TransformFrame.h"
#include "kite/editor-support/skeleton/TransformMath.h"
#include "kite/editor-support/skeleton/TransformTimeline.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace skeleton {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kNoTween = std::numeric_limits<float>::quiet_NaN();

/// Lives to the end of the process (never destroyed, so pooled states stay
/// reachable while static objects are torn down).
std::vector<TimelineState*>& pool()
{
    static auto* states = new std::vector<TimelineState*>();
    return *states;
}

// Frames of transform timelines are TransformFrames: the reader makes no others.
TransformFrame* frameAt(const TransformTimeline& timeline, size_t index)
{
    return static_cast<TransformFrame*>(timeline.frames[index]);
}

// The scales are 0 too: the output is a delta, so "no change" adds nothing to a scale.
DBTransform zeroTransform()
{
    return DBTransform{0, 0, 0, 0, 0, 0};
}

DBTransform sum(const DBTransform& a, const DBTransform& b)
{
    return {a.x + b.x, a.y + b.y, a.skewX + b.skewX, a.skewY + b.skewY, a.scaleX + b.scaleX, a.scaleY + b.scaleY};
}

// Both ends count, so a playhead exactly on the border of two frames stays with the current one
// until it moves past.
bool inFrame(float played, float position, float duration)
{
    return played >= position && played <= position + duration;
}

/// The colour of a frame without one: no change.
ColorTransform identityColor()
{
    ColorTransform color;
    color.alphaMultiplier = color.redMultiplier = color.greenMultiplier = color.blueMultiplier = 1;
    return color;
}

void passColor(Bone& bone, const ColorTransform& c, bool changed)
{
    bone.updateColor(c.alphaOffset, c.redOffset, c.greenOffset, c.blueOffset, c.alphaMultiplier, c.redMultiplier,
                     c.greenMultiplier, c.blueMultiplier, changed);
}

} // namespace

TimelineState* TimelineState::borrowObject()
{
    std::vector<TimelineState*>& states = pool();
    if (states.empty()) {
        auto* state = new TimelineState();
        state->m_durationColor = ColorTransform();
        return state;
    }
    TimelineState* state = states.back();
    states.pop_back();
    state->m_pooled = false;
    return state;
}

void TimelineState::returnObject(TimelineState* state)
{
    // The flag stops a second return from pooling the state twice, which would hand one object to
    // two borrowers.
    if (!state->m_pooled) {
        state->m_pooled = true;
        pool().push_back(state);
    }
    state->reset();
}

void TimelineState::clear()
{
    std::vector<TimelineState*>& states = pool();
    // The flag is dropped as well, or returnObject would take a forgotten state for a pooled one
    // and not pool it again.
    for (auto state = states.rbegin(); state != states.rend(); ++state) {
        (*state)->reset();
        (*state)->m_pooled = false;
    }
    states.clear();
}

// Update state 0 makes later updates return before they touch the null pointers, and the null
// m_currentFrame tells a running update that its state was returned. The tween fields keep old
// values here; fadeIn clears the flags that guard them.
void TimelineState::reset()
{
    m_updateState = 0;
    m_animationState = nullptr;
    m_bone = nullptr;
    m_timeline = nullptr;
    m_currentFrame = nullptr;
    m_originTransform = DBTransform();
    m_originPivot = Point();
}

float TimelineState::getEaseValue(float value, float easing)
{
    double e;
    if (easing > 1) {
        e = 0.5 * (1 - std::cos(static_cast<double>(value * kPi))) - value;
        easing -= 1;
    } else if (easing > 0) {
        e = std::sin(static_cast<double>(value * kHalfPi)) - value;
    } else if (easing < 0) {
        e = 1 - std::cos(static_cast<double>(value * kHalfPi)) - value;
        easing = -easing;
    } else {
        return value;
    }
    return static_cast<float>(e * easing + value);
}

void TimelineState::fadeIn(Bone* bone, AnimationState* animationState, TransformTimeline* timeline)
{
    m_bone = bone;
    m_animationState = animationState;
    m_timeline = timeline;
    m_originTransform = timeline->originTransform;
    m_originPivot = timeline->originPivot;
    m_tweenTransform = false;
    m_tweenColor = false;
    // Copied once: a later change of the state's totalTime has no effect here until the next
    // fadeIn.
    m_totalTime = animationState->totalTime;
    m_currentFrame = nullptr;
    m_currentFrameIndex = 0;
    transform = zeroTransform();
    pivot = Point();
    m_durationTransform = zeroTransform();
    m_durationPivot = Point();
    switch (timeline->frames.size()) {
    case 0:
        m_updateState = 0;
        bone->arriveAtFrame(nullptr, this, animationState, false);
        break;
    case 1:
        m_updateState = -1;
        break;
    default:
        m_updateState = 1;
        break;
    }
}

void TimelineState::fadeOut()
{
    transform.skewX = TransformMath::normalizeRadian(transform.skewX);
    transform.skewY = TransformMath::normalizeRadian(transform.skewY);
}

void TimelineState::update(float progress)
{
    if (m_updateState == 0)
        return;
    if (m_updateState == -1) {
        // Set before arriveAtFrame, because a listener may return this state and have it bound
        // anew; a later write would then stop the new run.
        m_updateState = 0;
        const bool blend = m_animationState->blend;
        // A lone frame has nothing to tween to, so the output is set once: the origin when
        // blending, otherwise zero. The frame's own transform is not added.
        transform = blend ? m_originTransform : zeroTransform();
        pivot = blend ? m_originPivot : Point();
        m_currentFrame = frameAt(*m_timeline, 0);
        tweenActive = m_currentFrame->displayIndex >= 0;
        applyFrameColor(*m_currentFrame);
        m_bone->arriveAtFrame(m_currentFrame, this, m_animationState, false);
        return;
    }
    const float scale = m_timeline->scale;
    // With scale 2 and offset 0.1, progress 1.25 gives 1.25 / 2 + 0.1 = 0.725 of the timeline. A
    // scale of 0 avoids the division and holds the playhead still: offset 0.3 gives 1.3, which is
    // 0.3 once the whole loop is taken off.
    float t = (scale == 0 ? 1 : progress / scale) + m_timeline->offset;
    // Casting NaN or infinity to an integer is undefined, so such a t counts as 0 loops.
    const auto loops = static_cast<int32_t>(std::trunc(std::isfinite(t) ? t : 0));
    t -= static_cast<float>(loops);
    const float played = m_totalTime * t;
    if (seekFrame(played)) {
        enterFrame(loops);
        // A sound listener run by arriveAtFrame may have returned this state.
        if (m_currentFrame == nullptr)
            return;
    }
    if (m_tweenTransform || m_tweenColor)
        tweenTo(played);
}

bool TimelineState::seekFrame(float played)
{
    const size_t count = m_timeline->frames.size();
    bool changed = false;
    // Malformed durations (negative, NaN) can leave no frame covering the
    // time: one pass over the frames at most.
    for (size_t steps = 0;
         steps <= count && (m_currentFrame == nullptr || !inFrame(played, m_currentFramePosition, m_currentFrameDuration));
         ++steps) {
        if (changed)
            m_bone->arriveAtFrame(m_currentFrame, this, m_animationState, true);
        m_currentFrameIndex = m_currentFrame == nullptr || m_currentFrameIndex + 1 >= count ? 0 : m_currentFrameIndex + 1;
        m_currentFrame = frameAt(*m_timeline, m_currentFrameIndex);
        m_currentFramePosition = m_currentFrame->position;
        m_currentFrameDuration = m_currentFrame->duration;
        changed = true;
    }
    return changed;
}

void TimelineState::enterFrame(int32_t loops)
{
    const TransformFrame& current = *m_currentFrame;
    tweenActive = current.displayIndex >= 0;
    const size_t nextIndex = m_currentFrameIndex + 1 >= m_timeline->frames.size() ? 0 : m_currentFrameIndex + 1;
    const TransformFrame& next = *frameAt(*m_timeline, nextIndex);
    const AnimationState& state = *m_animationState;
    m_tweenEasing = kNoTween;
    // True only in the last frame of the last round: loop 3 needs loopCount 2 or more, and loop 0
    // never ends.
    const bool lastLoop = nextIndex == 0 && state.loop != 0 && state.loopCount >= std::abs(state.loop) - 1;
    // Undoes the mapping in update to find the progress at which this frame ends. At 1.5 s for 0.5
    // s of 2 s, with scale 1, offset 0 and no loops, that is 1, so the state stops here and holds
    // the frame without a tween. The limit just under 1 allows for rounding.
    if (lastLoop
        && ((static_cast<double>(m_currentFramePosition) + m_currentFrameDuration) / m_totalTime + loops
            - m_timeline->offset) * m_timeline->scale > 0.99999999) {
        m_updateState = 0;
    } else if (current.displayIndex >= 0 && next.displayIndex >= 0 && state.tweenEnabled) {
        // A number set on the clip, 0 included, overrides the frame's easing; NaN leaves the
        // choice to the frame.
        const float clipEasing = state.clip != nullptr ? state.clip->tweenEasing : kNoTween;
        m_tweenEasing = isNotNumber(clipEasing) ? current.tweenEasing : clipEasing;
    }
    m_tweenTransform = false;
    m_tweenColor = false;
    if (!isNotNumber(m_tweenEasing)) {
        // Inside the clip skew differences are not wrapped, so a turn of more than π is played in
        // full.
        m_durationTransform = DBTransform{next.transform.x - current.transform.x,
                                          next.transform.y - current.transform.y,
                                          next.transform.skewX - current.transform.skewX,
                                          next.transform.skewY - current.transform.skewY,
                                          next.transform.scaleX - current.transform.scaleX,
                                          next.transform.scaleY - current.transform.scaleY};
        if (nextIndex == 0) {
            // Across the loop seam the rotation takes the shorter way.
            m_durationTransform.skewX = TransformMath::normalizeRadian(m_durationTransform.skewX);
            m_durationTransform.skewY = TransformMath::normalizeRadian(m_durationTransform.skewY);
        }
        m_durationPivot = Point{next.pivot.x - current.pivot.x, next.pivot.y - current.pivot.y};
        const DBTransform& d = m_durationTransform;
        m_tweenTransform = d.x != 0 || d.y != 0 || d.skewX != 0 || d.skewY != 0 || d.scaleX != 0 || d.scaleY != 0
                           || m_durationPivot.x != 0 || m_durationPivot.y != 0;
        if (current.colorTransform != nullptr || next.colorTransform != nullptr) {
            const ColorTransform from = current.colorTransform != nullptr ? *current.colorTransform : identityColor();
            const ColorTransform to = next.colorTransform != nullptr ? *next.colorTransform : identityColor();
            ColorTransform& c = m_durationColor;
            c.alphaOffset = to.alphaOffset - from.alphaOffset;
            c.redOffset = to.redOffset - from.redOffset;
            c.greenOffset = to.greenOffset - from.greenOffset;
            c.blueOffset = to.blueOffset - from.blueOffset;
            c.alphaMultiplier = to.alphaMultiplier - from.alphaMultiplier;
            c.redMultiplier = to.redMultiplier - from.redMultiplier;
            c.greenMultiplier = to.greenMultiplier - from.greenMultiplier;
            c.blueMultiplier = to.blueMultiplier - from.blueMultiplier;
            // With both frames coloured, only a real difference tweens.
            m_tweenColor = current.colorTransform == nullptr || next.colorTransform == nullptr
                           || c.alphaOffset != 0 || c.redOffset != 0 || c.greenOffset != 0 || c.blueOffset != 0
                           || c.alphaMultiplier != 0 || c.redMultiplier != 0 || c.greenMultiplier != 0
                           || c.blueMultiplier != 0;
        }
    }
    // Without a tween the output is written once, here. It must come before arriveAtFrame, whose
    // listener may return this state and leave the pointers used by these calls null.
    if (!m_tweenTransform)
        applyFrameTransform(current);
    if (!m_tweenColor)
        applyFrameColor(current);
    m_bone->arriveAtFrame(m_currentFrame, this, m_animationState, false);
}

void TimelineState::applyFrameTransform(const TransformFrame& frame)
{
    if (m_animationState->blend) {
        transform = sum(m_originTransform, frame.transform);
        pivot = Point{m_originPivot.x + frame.pivot.x, m_originPivot.y + frame.pivot.y};
    } else {
        transform = frame.transform;
        pivot = frame.pivot;
    }
}

// A frame without colour resets the bone only if an earlier colour is still marked on it, which
// spares needless updateColor calls.
void TimelineState::applyFrameColor(const TransformFrame& frame)
{
    if (frame.colorTransform != nullptr)
        passColor(*m_bone, *frame.colorTransform, true);
    else if (m_bone->isColorChanged)
        passColor(*m_bone, identityColor(), false);
}

// Needs a current frame and the differences from enterFrame. For a frame at 1 s lasting 0.5 s,
// played 1.25 gives p = 0.5, so an x going from 10 to 30 becomes 20 with linear easing. Each call
// starts again from the frame's values, so rounding errors don't add up.
void TimelineState::tweenTo(float played)
{
    float p = (played - m_currentFramePosition) / m_currentFrameDuration;
    if (m_tweenEasing != 0)
        p = getEaseValue(p, m_tweenEasing);
    const TransformFrame& current = *m_currentFrame;
    if (m_tweenTransform) {
        const DBTransform base = m_animationState->blend ? sum(m_originTransform, current.transform) : current.transform;
        const DBTransform& d = m_durationTransform;
        transform = DBTransform{base.x + p * d.x,         base.y + p * d.y,
                                base.skewX + p * d.skewX, base.skewY + p * d.skewY,
                                base.scaleX + p * d.scaleX, base.scaleY + p * d.scaleY};
        const Point basePivot = m_animationState->blend
                                    ? Point{m_originPivot.x + current.pivot.x, m_originPivot.y + current.pivot.y}
                                    : current.pivot;
        pivot = Point{basePivot.x + p * m_durationPivot.x, basePivot.y + p * m_durationPivot.y};
    }
    if (m_tweenColor) {
        const ColorTransform from = current.colorTransform != nullptr ? *current.colorTransform : identityColor();
        const ColorTransform& d = m_durationColor;
        m_bone->updateColor(from.alphaOffset + p * d.alphaOffset, from.redOffset + p * d.redOffset,
                            from.greenOffset + p * d.greenOffset, from.blueOffset + p * d.blueOffset,
                            from.alphaMultiplier + p * d.alphaMultiplier, from.redMultiplier + p * d.redMultiplier,
                            from.greenMultiplier + p * d.greenMultiplier, from.blueMultiplier + p * d.blueMultiplier,
                            true);
    }
}

} // namespace skeleton
