#pragma once
// The key frames of one animated property of one node, and the search for
// the key frame in force at a frame number: gotoFrame jumps anywhere (binary
// search), stepToFrame moves forward frame by frame (sequential search from
// where the last one stopped, so a timeline played forwards looks at each key
// frame once). Key frames are kept in the order added and expected in
// ascending frame index; out of order they stay as added and every search
// stays inside the array. Frame numbers are compared with frame indexes as
// unsigned numbers. Owned by an action timeline, which finds the timeline's
// node by its action tag. Main thread only.

#include "kite/core/objects/KTObject.h"

namespace kite {
class KTArray;
class KTNode;
} // namespace kite

namespace studio::timeline {

class ActionTimeline;
class Frame;

class Timeline : public kite::KTObject
{
public:
    /// A new autoreleased timeline with no key frames.
    static Timeline* create();

    /// Without init there is no key-frame array: the frame operations do nothing.
    Timeline() = default;
    /// Lets every frame go (clearing its timeline) and releases the node.
    ~Timeline() override;

    /// Makes the empty key-frame array.
    virtual bool init();

    /// Enters the key frame in force at frameIndex (when it changed) and
    /// applies the fraction of its span; nothing without key frames.
    virtual void gotoFrame(int frameIndex);
    /// As gotoFrame, searching onwards from the previous position; a key
    /// frame is entered again whenever the position leaves its span (the
    /// last key frame, whose span is empty, at every step).
    virtual void stepToFrame(int frameIndex);

    /// The key frames (KTArray of Frame), or null before init.
    virtual kite::KTArray* getFrames() const { return m_frames; }
    /// Appends and retains the frame and makes this its timeline.
    virtual void addFrame(Frame* frame);
    /// The same at index (0 to the count); another index is refused with a log line.
    virtual void insertFrame(Frame* frame, int index);
    /// Releases the first occurrence and clears the frame's timeline.
    virtual void removeFrame(Frame* frame);

    virtual void setActionTag(int tag) { m_actionTag = tag; }
    virtual int getActionTag() const { return m_actionTag; }
    /// Retains the node and gives it to every key frame.
    virtual void setNode(kite::KTNode* node);
    virtual kite::KTNode* getNode() const { return m_node; }
    /// The owner (or any action a script names); not retained: the action
    /// clears it when it lets the timeline go or is destroyed.
    virtual void setActionTimeline(ActionTimeline* action);
    virtual ActionTimeline* getActionTimeline() const { return m_actionTimeline; }

    /// A new autoreleased timeline with the same action tag and a clone of
    /// every key frame, in order; no node, no owner.
    virtual Timeline* clone();

protected:
    /// The current key frame's apply with (frameIndex − span start) / span
    /// length, or 0 for an empty span.
    virtual void apply(int frameIndex);
    virtual void searchKeyFrame(int frameIndex);
    virtual void advanceKeyFrame(int frameIndex);

private:
    /// The search, then apply; nothing without key frames.
    void moveTo(int frameIndex, void (Timeline::*search)(int));
    /// Whether the frame number lies in the current span.
    bool insideSpan(int frameIndex) const;
    /// The end key frame in force before the first key frame or from the
    /// last one on, with its span set; null between them.
    Frame* endKeyFrame(unsigned int frameIndex);
    /// The span from one key frame to the next.
    void setSpan(const Frame* from, const Frame* to);
    Frame* frameAt(unsigned int position) const;
    /// The position m with frame m ≤ frameIndex < frame m + 1, for a frame
    /// index inside the first and last key frames.
    unsigned int spanAt(unsigned int frameIndex) const;
    /// Makes from current and enters it.
    void enter(Frame* from, Frame* to);

    /// Owned; null before init.
    kite::KTArray* m_frames = nullptr;
    /// The key frame in force; held through m_frames.
    Frame* m_currentKeyFrame = nullptr;
    /// Frame number at which the current span starts.
    int m_currentKeyFrameIndex = 0;
    /// Positions of the current and next key frames for the sequential search.
    unsigned int m_fromIndex = 0;
    unsigned int m_toIndex = 0;
    /// Length of the current span in frames (0 after the last key frame).
    int m_betweenDuration = 0;
    int m_actionTag = 0;
    ActionTimeline* m_actionTimeline = nullptr;
    /// Retained.
    kite::KTNode* m_node = nullptr;
};

} // namespace studio::timeline
