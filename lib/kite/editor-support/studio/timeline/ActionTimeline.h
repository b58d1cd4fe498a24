#pragma once
// Plays a timeline animation on a node tree read from an editor node file.
// It is an ordinary action: run on the tree's root, it binds each of its
// timelines to the node of the tree whose TimelineActionData carries the
// timeline's action tag, and every step advances its clock (seconds, times
// the time speed), turns it into a frame number at 60 animation frames per
// second and moves every timeline to that frame. It loops or stops at the
// end frame and never finishes by itself; event key frames reach the
// frame-event callback. A new action is paused until gotoFrameAndPlay or
// resume. Main thread only.

#include "kite/core/actions/KTAction.h"

#include <map>
#include <vector>

namespace kite {
class KTDictionary;
}

namespace studio::timeline {

class Frame;
class Timeline;

/// The frame-event callback: a member function of the target taking the
/// event key frame.
typedef void (kite::KTObject::*SEL_FrameEventCallFunc)(Frame*);

class ActionTimeline : public kite::KTAction
{
public:
    /// A new autoreleased action: no timelines, duration 0, paused.
    static ActionTimeline* create();

    ActionTimeline() = default;
    /// Lets every timeline go (clearing its owner) and releases the script
    /// object dictionary.
    ~ActionTimeline() override;

    /// Always true.
    virtual bool init();

    /// Plays from startIndex to the duration, looping.
    virtual void gotoFrameAndPlay(int startIndex);
    /// Plays from startIndex to the duration.
    virtual void gotoFrameAndPlay(int startIndex, bool loop);
    /// Plays from startIndex to endIndex, starting at startIndex.
    virtual void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
    /// Sets the range and the position, moves every timeline there and plays.
    virtual void gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop);
    /// Moves every timeline to startIndex (which becomes the start) and pauses.
    virtual void gotoFrameAndPause(int startIndex);
    virtual void pause() { m_playing = false; }
    virtual void resume() { m_playing = true; }
    virtual bool isPlaying() const { return m_playing; }

    /// A factor on the clock: 2 plays twice as fast.
    virtual void setTimeSpeed(float speed) { m_timeSpeed = speed; }
    virtual float getTimeSpeed() const { return m_timeSpeed; }
    /// In frames; an action of duration 0 never advances.
    virtual void setDuration(int duration) { m_duration = duration; }
    virtual int getDuration() const { return m_duration; }
    virtual int getStartFrame() const { return m_startFrame; }
    virtual int getEndFrame() const { return m_endFrame; }
    /// Moves the position to frameIndex when it lies in the played range
    /// (start to end, both included); otherwise nothing changes.
    virtual void setCurrentFrame(int frameIndex);
    /// The frame number of the last step or jump.
    virtual int getCurrentFrame() const { return m_currentFrame; }

    /// Retains the timeline and makes this its owner; a timeline already held
    /// under its tag is not added again.
    virtual void addTimeline(Timeline* timeline);
    /// Releases the timeline and clears its owner; nothing when not held.
    virtual void removeTimeline(Timeline* timeline);

    /// A new autoreleased action with the same duration and time speed and a
    /// clone of every timeline, in ascending action-tag order (within a tag
    /// in the order added); paused, without range, position or callback.
    virtual ActionTimeline* clone();
    /// Null: a timeline animation has no reverse.
    virtual ActionTimeline* reverse();

    /// Objects that live as long as the action (the script binding keeps its
    /// callback there); retained, the old one released.
    virtual void setScriptObjectDict(kite::KTDictionary* dict);
    virtual kite::KTDictionary* getScriptObjectDict() const { return m_scriptObjectDict; }

    /// Every timeline's gotoFrame, in the order added.
    virtual void gotoFrame(int frameIndex);
    /// Every timeline's stepToFrame, in the order added.
    virtual void stepToFrame(int frameIndex);

    /// The target is not retained: it must outlive the action or clear the
    /// callback.
    void setFrameEventCallFunc(kite::KTObject* target, SEL_FrameEventCallFunc callFunc);
    void clearFrameEventCallFunc();
    /// Kept by Timeline::setActionTimeline: the timelines that name this
    /// action (they do not keep it alive), cleared when it is destroyed.
    void noteReferrer(Timeline* timeline) { m_referrers.push_back(timeline); }
    void forgetReferrer(Timeline* timeline);

    /// Calls the frame-event callback with the frame, when one is set.
    void emitFrameEvent(Frame* frame);

    /// Never: the action runs until it is stopped or its node goes.
    bool isDone() override;
    /// Starts on the node, then binds the timelines to the node and its
    /// descendants by the action tags of their TimelineActionData.
    void startWithTarget(kite::KTNode* target) override;
    /// Advances the clock by dt seconds (times the time speed) while playing
    /// and moves the timelines to the new frame; past the end frame it loops
    /// to the start frame or stops at the end.
    void step(float dt) override;

private:
    void bindTimelines(kite::KTNode* node);

    /// Timelines by action tag, in the order added; held through m_timelineList.
    std::map<int, std::vector<Timeline*>> m_timelineMap;
    /// Every timeline in the order added; retained.
    std::vector<Timeline*> m_timelineList;
    /// The timelines whose action this is; not retained.
    std::vector<Timeline*> m_referrers;
    int m_duration = 0;
    /// Seconds.
    double m_time = 0;
    float m_timeSpeed = 1;
    /// Seconds per animation frame.
    float m_frameInterval = 1.0f / 60;
    bool m_playing = false;
    int m_currentFrame = 0;
    int m_startFrame = 0;
    int m_endFrame = 0;
    bool m_loop = false;
    kite::KTObject* m_frameEventTarget = nullptr;
    SEL_FrameEventCallFunc m_frameEventCallFunc = nullptr;
    kite::KTDictionary* m_scriptObjectDict = nullptr;
};

} // namespace studio::timeline
