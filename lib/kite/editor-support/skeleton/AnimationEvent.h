#pragma once
// An animation state started, looped, completed or faded (see the type
// names). Points at the state; valid for the dispatch only.

#include "kite/editor-support/skeleton/Event.h"

namespace skeleton {

class AnimationState;

class AnimationEvent : public Event
{
public:
    static const std::string MOVEMENT_CHANGE;
    static const std::string FADE_IN;
    static const std::string FADE_OUT;
    static const std::string START;
    static const std::string COMPLETE;
    static const std::string LOOP_COMPLETE;
    static const std::string FADE_IN_COMPLETE;
    static const std::string FADE_OUT_COMPLETE;

    explicit AnimationEvent(const std::string& type) : Event(type) {}

    /// The name of the state's animation.
    std::string getMovementID() const;

    /// Not owned.
    AnimationState* animationState = nullptr;
};

} // namespace skeleton
