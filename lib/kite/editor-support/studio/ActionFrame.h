#pragma once
// One keyframe of a UI animation track: its place on the time line (the
// frame id, in steps of the animation's unit time), and the ease its action
// is wrapped in (the tween type, with the Bézier ease's parameters). Each
// subclass holds the value of one track and builds the action that takes a
// widget to it.

#include "kite/core/objects/KTObject.h"

#include <vector>

namespace kite {
class KTActionInterval;
}

namespace kite::extension {

class ActionFrame : public kite::KTObject
{
public:
    /// The tracks, in the order they are built and posed.
    enum FrameType {
        kKeyframeMove = 0,
        kKeyframeScale,
        kKeyframeRotate,
        kKeyframeTint,
        kKeyframeFade,
        kKeyframeMax,
    };

    /// The action of `duration` seconds that sets this frame's value,
    /// wrapped in the frame's ease; autoreleased. Null here (with a log line):
    /// each kind builds its own.
    virtual kite::KTActionInterval* getAction(float duration);
    /// The action coming from srcFrame of the same track; getAction(duration)
    /// for every kind but rotation.
    virtual kite::KTActionInterval* getAction(float duration, ActionFrame* srcFrame);
    /// Replaces the parameters with a copy (only the Bézier ease reads them).
    virtual void setTweenParameter(const std::vector<float>& parameter);
    /// The action wrapped in the ease the tween type names: 0 and unknown
    /// types leave it linear, −1 is the Bézier ease of the first four
    /// parameters (linear when fewer are given). Null stays null.
    virtual kite::KTActionInterval* getTweenAction(kite::KTActionInterval* action);

    /// The frame's track (a FrameType).
    int getFrameType() const { return m_frameType; }
    void setFrameId(int frameId) { m_frameId = frameId; }
    int getFrameId() const { return m_frameId; }
    void setTweenType(int tweenType) { m_tweenType = tweenType; }
    int getTweenType() const { return m_tweenType; }

protected:
    explicit ActionFrame(FrameType type = kKeyframeMove) : m_frameType(type) {}

    int m_frameType;
    int m_frameId = 0;
    int m_tweenType = 0;
    std::vector<float> m_tweenParameter;
};

} // namespace kite::extension
