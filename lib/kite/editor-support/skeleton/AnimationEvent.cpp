/*
 * Defines the type strings and reads the animation name through the state pointer at the time of
 * the call, giving an empty string without a state.
 */
#include "kite/editor-support/skeleton/AnimationEvent.h"

#include "kite/editor-support/skeleton/AnimationState.h"

namespace skeleton {

// Same string as FADE_IN, so a listener for either hears the same events.
const std::string AnimationEvent::MOVEMENT_CHANGE = "fadeIn";
const std::string AnimationEvent::FADE_IN = "fadeIn";
const std::string AnimationEvent::FADE_OUT = "fadeOut";
const std::string AnimationEvent::START = "start";
const std::string AnimationEvent::COMPLETE = "complete";
const std::string AnimationEvent::LOOP_COMPLETE = "loopComplete";
const std::string AnimationEvent::FADE_IN_COMPLETE = "fadeInComplete";
const std::string AnimationEvent::FADE_OUT_COMPLETE = "fadeOutComplete";

std::string AnimationEvent::getMovementID() const
{
    return animationState != nullptr ? animationState->name : std::string();
}

} // namespace skeleton
