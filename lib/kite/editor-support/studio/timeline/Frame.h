#pragma once
// A key frame of a timeline animation: from its frame index on, it sets one
// property of its node (when entered) and, when tweened, moves the property
// towards the next key frame's value (when applied). The kinds derive from
// here; a frame whose node is null does nothing. Main thread only.

#include "kite/core/objects/KTObject.h"

namespace kite {
class KTNode;
}

namespace studio::timeline {

class Timeline;

class Frame : public kite::KTObject
{
public:
    /// Releases the node.
    ~Frame() override;

    virtual void setFrameIndex(unsigned int frameIndex) { m_frameIndex = frameIndex; }
    virtual unsigned int getFrameIndex() const { return m_frameIndex; }
    /// The timeline that holds the frame; not retained (the timeline clears
    /// it when it lets the frame go).
    virtual void setTimeline(Timeline* timeline) { m_timeline = timeline; }
    virtual Timeline* getTimeline() const { return m_timeline; }
    /// Retained, so a node taken out of its tree while an animation still
    /// holds it is never reached after it is freed.
    virtual void setNode(kite::KTNode* node);
    virtual kite::KTNode* getNode() const { return m_node; }
    virtual void setTween(bool tween) { m_tween = tween; }
    virtual bool isTween() const { return m_tween; }

    /// The frame becomes its timeline's current key frame: sets its value on
    /// the node and, when tweened, takes the differences to nextFrame (the
    /// following key frame, or this one at the end of the timeline or before
    /// its first key frame). A next frame of another kind (timelines built by
    /// hand may mix kinds) counts as one with the same value.
    virtual void onEnter(Frame* nextFrame) = 0;
    /// The play position lies at percent (0 at this frame, towards 1 at the
    /// next) of the span; tweened kinds move their property. Nothing here.
    virtual void apply(float percent);
    /// A new autoreleased frame of the same kind with the same own values,
    /// frame index and tween flag; no timeline, no node, no differences.
    virtual Frame* clone() = 0;
    /// Hands the frame to the frame-event callback of the action timeline
    /// that holds its timeline; nothing without either.
    virtual void emitEvent();

protected:
    /// A new autoreleased frame of a kind, with its defaults.
    template <typename Kind> static Kind* createKind()
    {
        auto* frame = new Kind();
        frame->autorelease();
        return frame;
    }
    /// The frame index and tween flag of source, for clone.
    void cloneProperty(const Frame* source);

    unsigned int m_frameIndex = 0;
    bool m_tween = true;
    Timeline* m_timeline = nullptr;
    kite::KTNode* m_node = nullptr;
};

} // namespace studio::timeline
