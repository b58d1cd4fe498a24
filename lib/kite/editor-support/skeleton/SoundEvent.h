#pragma once
// A key frame with a sound name was reached ("sound"); dispatched at once on
// the sound dispatcher. The pointers are not owned.

#include "kite/editor-support/skeleton/Event.h"

namespace skeleton {

class AnimationState;
class Armature;

class SoundEvent : public Event
{
public:
    static const std::string& SOUND;

    explicit SoundEvent(const std::string& type) : Event(type) {}

    Armature* armature = nullptr;
    AnimationState* animationState = nullptr;
    std::string sound;
};

} // namespace skeleton
