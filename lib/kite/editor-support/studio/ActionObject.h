#pragma once
// One named UI animation of a layout: a node per animated widget (each with
// its keyframe tracks), played together, once or looping, or posed at any
// time. While playing it is scheduled every frame on the director's
// scheduler (which keeps it alive) to see when its nodes are done: a looping
// animation then starts again from time 0; a finished one stays scheduled
// until stop. Its widgets are not kept alive (see ActionNode). Times are
// seconds. Main thread only.

#include "kite/core/objects/KTObject.h"

#include <rapidjson/fwd.h>

#include <string>

namespace kite {
class KTArray;
class KTScheduler;
} // namespace kite

namespace kite::extension {

class ActionNode;
class CsbLoader;
struct stExpCsbNode;

class ActionObject : public kite::KTObject
{
public:
    /// A new autoreleased animation without nodes, on the director's scheduler.
    static ActionObject* create();

    ActionObject();
    ~ActionObject() override;

    /// Reads "name", "loop", "unittime" (0 when missing) and "actionnodelist";
    /// the nodes look for their widgets under root.
    void initWithDictionary(const rapidjson::Value& dic, kite::KTObject* root);
    /// The same from a .csb animation record (the unit time stays 0.1 when
    /// missing; of several "actionnodelist" members the last counts).
    void initWithBinary(CsbLoader* loader, const stExpCsbNode* node, kite::KTObject* root);

    /// Null reads as "".
    void setName(const char* name) { m_name = name != nullptr ? name : ""; }
    const char* getName() const { return m_name.c_str(); }
    void setLoop(bool loop) { m_bLoop = loop; }
    bool getLoop() const { return m_bLoop; }
    /// Seconds per frame-id step, passed to every node.
    void setUnitTime(float unitTime);
    float getUnitTime() const { return m_fUnitTime; }
    void setCurrentTime(float time) { m_fCurrentTime = time; }
    /// The time last posed with updateToFrameByTime.
    float getCurrentTime() const { return m_fCurrentTime; }
    /// True from play until stop, or until a non-looping animation finishes.
    bool isPlaying() const { return m_bPlaying; }

    /// Appends the node (null is ignored) and gives it the unit time.
    void addActionNode(ActionNode* node);
    /// Removes the node (null is ignored).
    void removeActionNode(ActionNode* node);
    /// The nodes in file order (not to be changed by the caller).
    kite::KTArray* getActionNodes() const { return m_pActionNodes; }

    /// Stops, poses every widget at time 0, starts every node and schedules
    /// the per-frame check.
    void play();
    /// Only marks the animation paused: the widgets go on moving.
    void pause();
    /// Stops the widgets where they are and the per-frame check.
    void stop();
    /// Poses every widget at `time` without running actions.
    void updateToFrameByTime(float time);
    /// The per-frame check while scheduled.
    void simulationActionUpdate(float dt);

private:
    /// Poses at 0 and starts every node.
    void start();
    bool allNodesDone() const;

    /// Retained.
    kite::KTArray* m_pActionNodes;
    std::string m_name;
    bool m_bLoop = false;
    /// Set by pause, cleared by stop; it does not hold the widgets.
    bool m_bPause = false;
    bool m_bPlaying = false;
    float m_fUnitTime = 0.1f;
    float m_fCurrentTime = 0;
    /// The director's at construction. Retained.
    kite::KTScheduler* m_pScheduler;
};

} // namespace kite::extension
