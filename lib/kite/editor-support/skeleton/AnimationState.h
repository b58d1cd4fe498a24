#pragma once
// One clip playing on one layer of an armature's animation: its clock, loop
// count, fade weight and events, the clip's own key frames, and one timeline
// state per animated bone (owned, pooled). States are pooled process-wide
// and never deleted: an animation's last-state pointer may outlive the
// state's use. Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace skeleton {

class AnimationData;
class Armature;
class Bone;
class Frame;
class TimelineState;

class AnimationState
{
public:
    /// The last pooled state, or a new one.
    static AnimationState* borrowObject();
    /// clearAll, then pools the state (once).
    static void returnObject(AnimationState* state);
    /// Clears and forgets every pooled state, then the timeline states' pool.
    static void clear();
    /// Detaches (clearAll) every state that plays on or from address, an
    /// armature or clip being deleted.
    static void forgetTarget(const void* address);

    /// Detaches from armature and clip, returns every timeline state.
    void clearAll();
    /// Starts the clip: times in seconds, playTimes 0 loops forever, n > 0
    /// plays n loops, n < 0 plays |n| loops and fades out.
    void fadeIn(Armature* armature, AnimationData* clip, float fadeInTime, float timeScale, int32_t playTimes,
                uint32_t layer, bool displayControl, bool pauseBeforeFadeInComplete);
    /// Ignored without an armature or while fading out already.
    void fadeOut(float fadeOutTime, bool pausePlayhead = true);
    /// One step (passedTime: seconds, already scaled by the animation);
    /// true when the state has faded out and must be removed.
    bool advanceTime(float passedTime);

    void play() { isPlaying = true; }
    void stop() { isPlaying = false; }
    /// Negative or NaN: 0.
    void setCurrentTime(float time);
    /// Negative: 0; NaN: 1.
    void setTimeScale(float scale);

    /// The bone's mixing type, -1 without an entry.
    int32_t getMixingTransform(const std::string& boneName) const;
    /// Limits the state to the bone (and, recursive, its descendants). Throws
    /// std::invalid_argument "argument error" when the clip has no timeline
    /// for the bone.
    void addMixingTransform(const std::string& boneName, int32_t type = 2, bool recursive = true);
    /// An empty name erases nothing.
    void removeMixingTransform(const std::string& boneName = "", bool recursive = true);
    void updateTimelineStates();
    void addTimelineState(const std::string& boneName);
    void removeTimelineState(const std::string& boneName);
    /// The bone's timeline state, or null (no entry is made).
    TimelineState* findTimelineState(const std::string& boneName) const;
    /// findTimelineState for the bone at index in the armature's bone list.
    /// Every bone is looked up every frame: the answers are kept by index
    /// until the bone list or the timeline states change.
    const TimelineState* timelineStateAt(size_t index, const Bone& bone);
    /// Bone name → timeline state.
    const std::map<std::string, TimelineState*>& getTimelineStates() const { return m_timelineStates; }

    bool getIsPlaying() const { return isPlaying && !isComplete; }
    bool getIsComplete() const { return isComplete; }
    AnimationData* getClip() const { return clip; }
    int32_t getLoopCount() const { return loopCount; }
    int32_t getLoop() const { return loop; }
    uint32_t getLayer() const { return layer; }
    float getFadeInTime() const { return fadeInTime; }
    float getTotalTime() const { return totalTime; }
    float getCurrentTime() const { return currentTime; }
    float getTimeScale() const { return timeScale; }

    bool tweenEnabled = false;
    bool blend = false;
    std::string group;
    float weight = 0;
    /// 0..1.
    float fadeWeight = 0;
    /// Not owned.
    Armature* armature = nullptr;
    /// The clip-level key frame under the playhead.
    Frame* currentFrame = nullptr;
    /// 1 fading in, -1 fading out, 0 neither.
    int32_t fadeState = 0;
    /// Seconds on the state's clock.
    float fadeInTime = 0;
    float fadeOutTime = 0;
    float fadeOutBeginTime = 0;
    /// -1 while not fading out.
    float fadeOutWeight = 0;
    bool pendingFadeInEvent = false;
    bool pendingFadeOutEvent = false;
    /// -1 hold the first frame until the fade-in completes, 0 holding, 1 playing.
    int32_t pauseBeforeFadeInCompleteState = 0;
    std::string name;
    /// Not owned.
    AnimationData* clip = nullptr;
    /// -1 before the first step.
    int32_t loopCount = 0;
    int32_t loop = 0;
    uint32_t layer = 0;
    bool isPlaying = false;
    bool isComplete = false;
    /// Seconds.
    float totalTime = 0;
    /// Seconds, loops included.
    float currentTime = 0;
    float timeScale = 0;
    /// The state's key frames may switch slot displays.
    bool displayControl = false;

private:
    /// Queues an AnimationEvent of type when the armature listens for it.
    void raise(const std::string& type);
    void setActive(bool active);
    /// Walks the clip's own key frames up to played seconds.
    void advanceClipFrames(float played);
    /// Sets the bone's entries to *type, or erases them (type null).
    void changeMixing(const std::string& boneName, const int32_t* type, bool recursive);

    /// Bone name → owned (pooled) timeline state.
    std::map<std::string, TimelineState*> m_timelineStates;
    /// Bone name → mixing type; empty: every bone.
    std::map<std::string, int32_t> m_mixingTransforms;
    /// timelineStateAt's answers by bone index, for the armature's bone list
    /// at that version.
    std::vector<std::pair<const Bone*, const TimelineState*>> m_timelineStateAt;
    const Armature* m_timelineStateAtArmature = nullptr;
    uint32_t m_timelineStateAtVersion = 0;
    /// In the pool: returned and not borrowed since (see TimelineState).
    bool m_pooled = false;
};

} // namespace skeleton
