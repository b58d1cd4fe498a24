/*
 * Runs one playing clip: its clock, fade weight, play count and a TimelineState per animated bone.
 * States are borrowed from a pool, set up by fadeIn, stepped by advanceTime and cleared on return.
 * Each step handles pending events, then the playhead and timelines, then the fade, and last the
 * end of the clip. The mixing table narrows which bones get a TimelineState, and an index cache
 * spares the name lookup while blending.
 */
#include "kite/editor-support/skeleton/AnimationState.h"

#include "kite/core/objects/KTSaturate.h"
#include "kite/editor-support/skeleton/Animation.h"
#include "kite/editor-support/skeleton/AnimationData.h"
#include "kite/editor-support/skeleton/AnimationEvent.h"
#include "kite/editor-support/skeleton/Armature.h"
#include "kite/editor-support/skeleton/Bone.h"
#include "kite/editor-support/skeleton/ConstValues.h"
#include "kite/editor-support/skeleton/Frame.h"
#include "kite/editor-support/skeleton/TimelineState.h"
#include "kite/editor-support/skeleton/TransformTimeline.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace skeleton {
namespace {

/// Lives to the end of the process (never destroyed, so pooled states stay
/// reachable while static objects are torn down).
std::vector<AnimationState*>& pool()
{
    static auto* states = new std::vector<AnimationState*>();
    return *states;
}

/// Every state ever made, pooled or not (states are never deleted).
std::vector<AnimationState*>& allStates()
{
    static auto* states = new std::vector<AnimationState*>();
    return *states;
}

} // namespace

AnimationState* AnimationState::borrowObject()
{
    std::vector<AnimationState*>& states = pool();
    if (states.empty()) {
        auto* state = new AnimationState();
        allStates().push_back(state);
        return state;
    }
    AnimationState* state = states.back();
    states.pop_back();
    state->m_pooled = false;
    return state;
}

// Clearing happens on each call, but the flag lets a state into the pool once only; a double entry
// would lend one state to two players.
void AnimationState::returnObject(AnimationState* state)
{
    if (state == nullptr)
        return;
    state->clearAll();
    if (!state->m_pooled) {
        state->m_pooled = true;
        pool().push_back(state);
    }
}

void AnimationState::clear()
{
    std::vector<AnimationState*>& states = pool();
    for (auto state = states.rbegin(); state != states.rend(); ++state) {
        (*state)->clearAll();
        (*state)->m_pooled = false;
    }
    states.clear();
    TimelineState::clear();
}

void AnimationState::forgetTarget(const void* address)
{
    for (AnimationState* state : allStates())
        if (state->armature == address || state->clip == address)
            state->clearAll();
}

// Keeps name and isComplete, which Animation still reads from a returned state. The index cache
// must go with the map, since it holds raw pointers to the same TimelineStates.
void AnimationState::clearAll()
{
    clip = nullptr;
    armature = nullptr;
    currentFrame = nullptr;
    m_mixingTransforms.clear();
    for (auto& entry : m_timelineStates)
        TimelineState::returnObject(entry.second);
    m_timelineStates.clear();
    m_timelineStateAt.clear();
}

void AnimationState::fadeIn(Armature* armature, AnimationData* clip, float fadeInTime, float timeScale,
                            int32_t playTimes, uint32_t layer, bool displayControl, bool pauseBeforeFadeInComplete)
{
    this->armature = armature;
    this->clip = clip;
    this->layer = layer;
    name = clip->name;
    totalTime = clip->duration;
    const float frames = roundToNearest(clip->duration * static_cast<float>(clip->frameRate));
    // A clip under two frames is a still pose: 0.04 s at 24 frames per second gives 0.96, rounded
    // to 1. It starts at its end, at normal speed, and FLT_MAX (a length scaled to zero) is
    // treated the same; the negated test also catches NaN.
    if (timeScale == FLT_MAX || !(frames >= 2)) {
        this->timeScale = 1;
        currentTime = totalTime;
        loop = loop < 0 ? -1 : 1;
        timeScale = 1;
    } else {
        this->timeScale = timeScale;
        currentTime = 0;
        loop = playTimes;
    }
    fadeOutBeginTime = 0;
    // -1 holds the playhead for the fade-in but lets one update through, 0 holds it with no
    // further updates, 1 lets it run. advanceTime moves it from -1 to 0 and, when the fade-in
    // ends, to 1.
    pauseBeforeFadeInCompleteState = pauseBeforeFadeInComplete ? -1 : 1;
    // Fade times are kept in the state's own clock, which runs timeScale times faster: 0.3 s at
    // scale 2 is stored as 0.6 and still takes 0.3 s.
    this->fadeInTime = fadeInTime * timeScale;
    loopCount = -1;
    fadeState = 1;
    // Negative means no fade-out has begun; fadeOut tests this to ignore a second call.
    fadeOutWeight = -1;
    fadeWeight = 0;
    isPlaying = true;
    isComplete = false;
    pendingFadeInEvent = true;
    pendingFadeOutEvent = false;
    this->displayControl = displayControl;
    weight = 1;
    tweenEnabled = true;
    blend = true;
    updateTimelineStates();
}

void AnimationState::fadeOut(float fadeOutTime, bool pausePlayhead)
{
    if (armature == nullptr || fadeOutWeight >= 0)
        return;
    // Fades from the weight reached so far, so a state caught at half fade-in goes down from 0.5
    // without a jump.
    fadeOutWeight = fadeWeight;
    fadeState = -1;
    this->fadeOutTime = timeScale * fadeOutTime;
    fadeOutBeginTime = currentTime;
    isPlaying = !pausePlayhead;
    pendingFadeOutEvent = true;
    displayControl = false;
    for (auto& entry : m_timelineStates)
        entry.second->fadeOut();
}

void AnimationState::raise(const std::string& type)
{
    if (!armature->hasEventListener(type))
        return;
    auto* event = new AnimationEvent(type);
    event->animationState = this;
    armature->queueEvent(event);
}

void AnimationState::setActive(bool active)
{
    if (Animation* animation = armature->getAnimation())
        animation->setActive(this, active);
}

// True means the fade-out has ended and the caller must remove the state; a clip that merely
// finished returns false and stays in its layer.
bool AnimationState::advanceTime(float passedTime)
{
    // A state outside an armature (cleared, or made by a script) has nothing to play.
    if (armature == nullptr || clip == nullptr)
        return false;
    if (pendingFadeInEvent) {
        pendingFadeInEvent = false;
        setActive(true);
        raise(AnimationEvent::FADE_IN);
    }
    if (pendingFadeOutEvent) {
        pendingFadeOutEvent = false;
        setActive(true);
        raise(AnimationEvent::FADE_OUT);
    }
    // Runs even while the playhead is held, because the fades are measured on this clock.
    currentTime += timeScale * passedTime;
    bool completed = false;
    if (isPlaying && !isComplete && pauseBeforeFadeInCompleteState != 0) {
        double progress = 0;
        int32_t loops = 0;
        if (pauseBeforeFadeInCompleteState == -1) {
            // This single pass with progress 0 updates the timelines for the start of the clip;
            // they then stand still during the fade-in.
            pauseBeforeFadeInCompleteState = 0;
        } else {
            // A clip without length counts as played through.
            progress = totalTime > 0 ? static_cast<double>(currentTime) / totalTime : 1;
            loops = kite::ktSaturate<int>(progress);
            if (loops != loopCount) {
                if (loopCount == -1) {
                    setActive(true);
                    raise(AnimationEvent::START);
                }
                loopCount = loops;
                if (loops != 0) {
                    const int64_t done = loops;
                    const int64_t wanted = loop;
                    // Squares compare the counts regardless of sign: loop 2 or -2 ends at 2 plays
                    // (4 >= 3), loop 3 at 2 plays goes on (4 < 8), and 0 never ends. 64 bits keep
                    // the squares from overflowing.
                    if (loop != 0 && done * done >= wanted * wanted - 1) {
                        raise(AnimationEvent::COMPLETE);
                        // Pins the clip to its end: with loops 0 the frame time below is the whole
                        // totalTime instead of wrapping to 0.
                        progress = 1;
                        loops = 0;
                        completed = true;
                    } else {
                        raise(AnimationEvent::LOOP_COMPLETE);
                    }
                }
            }
        }
        for (auto& entry : m_timelineStates)
            entry.second->update(static_cast<float>(progress));
        if (!clip->frames.empty())
            advanceClipFrames(static_cast<float>((progress - loops) * totalTime));
    }
    if (fadeState == 1) {
        if (fadeInTime == 0) {
            fadeWeight = 1;
        } else {
            fadeWeight = currentTime / fadeInTime;
            if (fadeWeight >= 1) {
                fadeWeight = 1;
                // A held clip begins after its fade, so the fade time comes off the clock and only
                // the overshoot counts: 0.65 against 0.6 starts the clip at 0.05. A clip that ran
                // during the fade keeps its time.
                if (pauseBeforeFadeInCompleteState == 0)
                    currentTime -= fadeInTime;
            }
        }
        if (fadeWeight >= 1) {
            fadeState = 0;
            pauseBeforeFadeInCompleteState = 1;
            setActive(false);
            raise(AnimationEvent::FADE_IN_COMPLETE);
        }
    } else if (fadeState == -1) {
        bool finished = fadeOutTime == 0;
        if (finished) {
            fadeWeight = 0;
        } else {
            fadeWeight = fadeOutWeight * (1 - (currentTime - fadeOutBeginTime) / fadeOutTime);
            if (!(fadeWeight > 0)) {
                fadeWeight = 0;
                finished = true;
            }
        }
        if (finished) {
            fadeState = 0;
            setActive(false);
            raise(AnimationEvent::FADE_OUT_COMPLETE);
            return true;
        }
    }
    // Left until after the fade block, so a fade-out begun here takes its first step on the next
    // call.
    if (completed) {
        isComplete = true;
        if (loop < 0) {
            // t is already in the state's clock, and fadeOut multiplies by timeScale, hence the
            // division: 0.6 at scale 2 is passed as 0.3 and stored as 0.6 again.
            const float t = fadeOutTime != 0 ? fadeOutTime : fadeInTime;
            // A frozen clock (time scale 0) could never finish a timed fade.
            fadeOut(timeScale != 0 ? t / timeScale : 0, true);
        } else {
            // isComplete is set above first, or setActive would count this state as still playing.
            setActive(false);
        }
    }
    return false;
}

void AnimationState::advanceClipFrames(float played)
{
    const std::vector<Frame*>& frames = clip->frames;
    const size_t count = frames.size();
    bool entered = false;
    // One pass over the frames at most: malformed durations may leave no
    // frame covering the time.
    for (size_t steps = 0; steps <= count
                           && (currentFrame == nullptr || !(played >= currentFrame->position
                                                            && played <= currentFrame->position + currentFrame->duration));
         ++steps) {
        if (entered)
            armature->arriveAtFrame(currentFrame, nullptr, this, true);
        const auto found = std::find(frames.begin(), frames.end(), currentFrame);
        currentFrame = found == frames.end() || found + 1 == frames.end() ? frames.front() : *(found + 1);
        entered = true;
    }
    if (entered)
        armature->arriveAtFrame(currentFrame, nullptr, this, false);
}

void AnimationState::setCurrentTime(float time)
{
    currentTime = time >= 0 ? time : 0;
}

void AnimationState::setTimeScale(float scale)
{
    if (isNotNumber(scale))
        timeScale = 1;
    else
        timeScale = scale < 0 ? 0 : scale;
}

int32_t AnimationState::getMixingTransform(const std::string& boneName) const
{
    const auto found = m_mixingTransforms.find(boneName);
    return found != m_mixingTransforms.end() ? found->second : -1;
}

void AnimationState::changeMixing(const std::string& boneName, const int32_t* type, bool recursive)
{
    const auto change = [this, type](const std::string& name) {
        if (type != nullptr)
            m_mixingTransforms[name] = *type;
        else
            m_mixingTransforms.erase(name);
    };
    if (!recursive) {
        change(boneName);
        return;
    }
    const std::vector<Bone*>& bones = armature->getBoneList();
    const Bone* current = nullptr;
    // Roots first: the list is sorted deepest first.
    for (auto bone = bones.rbegin(); bone != bones.rend(); ++bone) {
        if ((*bone)->name == boneName)
            current = *bone;
        // One pass is enough because a parent comes before its descendants, so current is set by
        // the time they are tested.
        if (current != nullptr && (*bone == current || current->contains(*bone)))
            change((*bone)->name);
    }
}

void AnimationState::addMixingTransform(const std::string& boneName, int32_t type, bool recursive)
{
    if (clip == nullptr || armature == nullptr || clip->getTimeline(boneName) == nullptr)
        throw std::invalid_argument("argument error");
    changeMixing(boneName, &type, recursive);
    updateTimelineStates();
}

void AnimationState::removeMixingTransform(const std::string& boneName, bool recursive)
{
    if (!boneName.empty() && armature != nullptr)
        changeMixing(boneName, nullptr, recursive);
    updateTimelineStates();
}

// An empty mixing table means all bones of the clip; otherwise only listed ones count, so the
// first entry added drops the TimelineStates of all others.
void AnimationState::updateTimelineStates()
{
    if (clip == nullptr || armature == nullptr)
        return;
    if (!m_mixingTransforms.empty()) {
        for (auto entry = m_timelineStates.begin(); entry != m_timelineStates.end();) {
            if (m_mixingTransforms.count(entry->first) == 0) {
                TimelineState::returnObject(entry->second);
                entry = m_timelineStates.erase(entry);
                m_timelineStateAt.clear();
            } else {
                ++entry;
            }
        }
        for (const auto& mixing : m_mixingTransforms)
            if (m_timelineStates.count(mixing.first) == 0)
                addTimelineState(mixing.first);
    } else {
        for (const auto& timeline : clip->timelines)
            if (m_timelineStates.count(timeline.first) == 0)
                addTimelineState(timeline.first);
    }
}

void AnimationState::addTimelineState(const std::string& boneName)
{
    Bone* bone = armature != nullptr ? armature->getBone(boneName) : nullptr;
    TransformTimeline* timeline = clip != nullptr ? clip->getTimeline(boneName) : nullptr;
    if (bone == nullptr || timeline == nullptr || m_timelineStates.count(boneName) != 0)
        return;
    TimelineState* state = TimelineState::borrowObject();
    state->fadeIn(bone, this, timeline);
    m_timelineStates[boneName] = state;
    m_timelineStateAt.clear();
}

// Leaves the mixing table alone, so the next updateTimelineStates brings the bone back if it is
// still wanted.
void AnimationState::removeTimelineState(const std::string& boneName)
{
    const auto found = m_timelineStates.find(boneName);
    if (found == m_timelineStates.end())
        return;
    TimelineState::returnObject(found->second);
    m_timelineStates.erase(found);
    m_timelineStateAt.clear();
}

TimelineState* AnimationState::findTimelineState(const std::string& boneName) const
{
    const auto found = m_timelineStates.find(boneName);
    return found != m_timelineStates.end() ? found->second : nullptr;
}

// Caches the name lookup by position in the bone list. A new armature or list version empties the
// cache, and the stored bone address exposes a slot not yet filled. A failed lookup is kept as
// null too, so whatever changes m_timelineStates must clear the cache.
const TimelineState* AnimationState::timelineStateAt(size_t index, const Bone& bone)
{
    const uint32_t version = armature != nullptr ? armature->getBoneListVersion() : 0;
    if (m_timelineStateAtArmature != armature || m_timelineStateAtVersion != version) {
        m_timelineStateAt.clear();
        m_timelineStateAtArmature = armature;
        m_timelineStateAtVersion = version;
    }
    if (index >= m_timelineStateAt.size())
        m_timelineStateAt.resize(index + 1, {nullptr, nullptr});
    auto& [known, state] = m_timelineStateAt[index];
    if (known != &bone) {
        known = &bone;
        state = findTimelineState(bone.name);
    }
    return state;
}

} // namespace skeleton
