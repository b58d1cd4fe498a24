#pragma once
// The keyframes of one widget in a UI animation, in five tracks (position,
// scale, rotation, colour, opacity), read from a UI layout's "animation"
// block in JSON or .csb form. The node finds its widget by action tag,
// builds one sequence per track with all tracks in parallel, runs and stops
// it on the widget, and can pose the widget at any time of the animation
// without running actions.
//
// The widget is not kept alive: the node watches it through a component it
// adds to the widget, and once the widget is destroyed (or its components
// are all removed) the node has no target: play, stop and posing do nothing
// and isDone is true. Times are seconds; frame ids count unit-time steps.

#include "kite/core/objects/KTObject.h"

#include <rapidjson/fwd.h>

#include <vector>

namespace kite {
class KTAction;
class KTArray;
class KTComponent;
class KTNode;
class KTSpawn;
} // namespace kite

namespace kite::extension {

class ActionFrame;
class CsbLoader;
struct stExpCsbNode;

class ActionNode : public kite::KTObject
{
public:
    /// A new autoreleased node without frames.
    static ActionNode* create();

    ActionNode();
    /// Takes its watch off a widget that still lives.
    ~ActionNode() override;

    /// Poses the target at `time`: per track, the frame at that time, or the
    /// blend of the frames around it; a track whose frames all lie before it
    /// is left alone. True when the last track with a frame at or after
    /// `time` matched or blended.
    virtual bool updateToFrameByTime(float time);
    /// Starts the tracks on the target (nothing without target or frames).
    virtual void play();
    /// Stops the running tracks on the target where they are.
    virtual void stop();
    /// Reads "ActionTag" and "actionframelist", then finds the widget under root.
    virtual void initWithDictionary(const rapidjson::Value& dic, kite::KTObject* root);
    /// The same from a .csb node record; a record's members are read in
    /// stored order, and each frame is made when its last member arrives.
    virtual void initWithBinary(CsbLoader* loader, const stExpCsbNode* node, kite::KTObject* root);
    /// Whether the tracks last started have finished; true when there are
    /// none or the target is gone.
    virtual bool isDone();
    /// The widget while it lives, or null.
    virtual kite::KTNode* getTargetNode();

    /// Seconds per frame-id step; rebuilds the tracks' actions.
    void setUnitTime(float unitTime);
    float getUnitTime() const { return m_fUnitTime; }
    void setActionTag(int tag) { m_nActionTag = tag; }
    int getActionTag() const { return m_nActionTag; }
    /// The frames of one track (an ActionFrame::FrameType), in file order;
    /// null for another number.
    kite::KTArray* getFrames(int frameType) const;

protected:
    virtual void rebuildActions();
    virtual void runOnTarget();
    /// The widget of the action tag under root (a widget); none otherwise.
    virtual void findTarget(kite::KTObject* root);
    /// Starts dest's action coming from src (may be null) on the target and
    /// steps it once to progress (0..1); the action is not kept.
    virtual void applyFrame(float duration, float progress, ActionFrame* src, ActionFrame* dest);

private:
    /// Sets the frame's id, tween type and parameters; appends it to its track.
    void addFrame(ActionFrame* frame, int frameId, int tweenType, const std::vector<float>& parameters);
    /// Watches widget as the target (null: none).
    void watch(kite::KTNode* widget);

    float m_fUnitTime = 0.1f;
    int m_nActionTag = 0;
    /// A component of the target: its owner is the target while it lives. Retained.
    kite::KTComponent* m_pWatch = nullptr;
    /// The tracks in parallel; null without frames or target. Retained.
    kite::KTSpawn* m_pSpawn = nullptr;
    /// The action last run on the target. Retained.
    kite::KTAction* m_pRunning = nullptr;
    /// One KTArray of frames per frame type. Retained.
    kite::KTArray* m_pFrameTracks = nullptr;
};

} // namespace kite::extension
