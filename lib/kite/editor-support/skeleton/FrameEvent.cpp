#include "kite/editor-support/skeleton/FrameEvent.h"

namespace skeleton {

const std::string FrameEvent::MOVEMENT_FRAME_EVENT = "animationFrameEvent";
const std::string FrameEvent::ANIMATION_FRAME_EVENT = "animationFrameEvent";
const std::string FrameEvent::BONE_FRAME_EVENT = "boneFrameEvent";

} // namespace skeleton
