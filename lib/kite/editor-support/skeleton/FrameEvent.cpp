#include "kite/editor-support/skeleton/FrameEvent.h"

#include <algorithm>
#include <vector>

namespace skeleton {
namespace {

/// Every live frame event (few: the runtime's live for one dispatch). Never
/// destroyed: events may die while static objects are torn down.
std::vector<FrameEvent*>& liveEvents()
{
    static auto* events = new std::vector<FrameEvent*>();
    return *events;
}

} // namespace

const std::string FrameEvent::MOVEMENT_FRAME_EVENT = "animationFrameEvent";
const std::string FrameEvent::ANIMATION_FRAME_EVENT = "animationFrameEvent";
const std::string FrameEvent::BONE_FRAME_EVENT = "boneFrameEvent";

FrameEvent::FrameEvent(const std::string& type) : Event(type)
{
    liveEvents().push_back(this);
}

FrameEvent::~FrameEvent()
{
    std::vector<FrameEvent*>& events = liveEvents();
    events.erase(std::find(events.begin(), events.end(), this));
}

void FrameEvent::forgetTarget(const void* address)
{
    for (FrameEvent* event : liveEvents()) {
        if (event->bone == address)
            event->bone = nullptr;
        if (event->armature == address)
            event->armature = nullptr;
    }
}

} // namespace skeleton
