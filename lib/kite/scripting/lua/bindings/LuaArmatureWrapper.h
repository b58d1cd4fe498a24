#pragma once
// The target an armature animation reports movement and frame events to,
// and the armature data loader an asynchronous load's progress, on behalf
// of a Lua function: it holds the function's handler id and calls it with
// the event's values. An animation's wrappers live in its script listener
// dictionary; the loader holds its wrapper until it has called it. The
// handler id itself is never released (the function stays referenced by
// the script host). Main thread only.

#include "kite/core/objects/KTObject.h"
#include "kite/editor-support/studio/armature/KTArmatureAnimation.h"

namespace kite {

namespace extension {
class KTArmature;
class KTBone;
} // namespace extension

class LuaArmatureWrapper : public KTObject
{
public:
    /// A new autoreleased wrapper calling the handler (0: calls nothing).
    static LuaArmatureWrapper* create(int handler);

    int getHandler() const { return m_handler; }

    /// Calls the handler with (armature, movement type as an integer,
    /// movement name).
    virtual void movementEventCallback(extension::KTArmature* armature, extension::MovementEventType movementType,
                                       const char* movementID);
    /// Calls the handler with (bone, event name, origin frame index,
    /// current frame index).
    virtual void frameEventCallback(extension::KTBone* bone, const char* frameEventName, int originFrameIndex,
                                    int currentFrameIndex);

    /// Calls the handler with the progress of the loader's current batch,
    /// 0 to 1; its results are ignored, its errors reported by the script
    /// host.
    virtual void addArmatureFileInfoAsyncCallback(float percent);

private:
    explicit LuaArmatureWrapper(int handler) : m_handler(handler) {}

    /// Pushes the arguments with push (on the script host's stack) and calls
    /// the handler with count of them; nothing when there is no handler.
    template <typename Push> void callHandler(int count, Push push);

    int m_handler;
};

} // namespace kite
