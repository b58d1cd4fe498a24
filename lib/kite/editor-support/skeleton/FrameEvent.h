#pragma once
// A key frame with an event label was reached: a clip frame
// ("animationFrameEvent") or a bone timeline frame ("boneFrameEvent").
// The pointers are not owned; valid for the dispatch only.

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

    explicit FrameEvent(const std::string& type) : Event(type) {}

    std::string frameLabel;
    Bone* bone = nullptr;
    Armature* armature = nullptr;
    AnimationState* animationState = nullptr;
};

} // namespace skeleton
