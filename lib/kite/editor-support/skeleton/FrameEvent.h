#pragma once
// A key frame with an event label was reached: a clip frame
// ("animationFrameEvent") or a bone timeline frame ("boneFrameEvent").
// The pointers are not owned; a bone or armature that dies clears them
// (forgetTarget), so an event kept by a script never reaches a freed one.

#include "kite/editor-support/skeleton/Event.h"

namespace skeleton {

class AnimationState;
class Armature;
class Bone;

class FrameEvent : public Event
{
public:
    static const std::string MOVEMENT_FRAME_EVENT;
    static const std::string ANIMATION_FRAME_EVENT;
    static const std::string BONE_FRAME_EVENT;

    explicit FrameEvent(const std::string& type);
    ~FrameEvent() override;

    /// Clears bone and armature of every live event that points at address.
    static void forgetTarget(const void* address);

    std::string frameLabel;
    Bone* bone = nullptr;
    Armature* armature = nullptr;
    AnimationState* animationState = nullptr;
};

} // namespace skeleton
