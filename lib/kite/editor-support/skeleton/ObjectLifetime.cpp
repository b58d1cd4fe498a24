/*
 * Keeps three process-wide callbacks and passes object addresses to them, skipping a callback that
 * is not installed. For a deletion the runtime's own pointers are cleared first, so the callback
 * runs when they no longer refer to the dying object.
 */
#include "kite/editor-support/skeleton/ObjectLifetime.h"

#include "kite/editor-support/skeleton/Animation.h"
#include "kite/editor-support/skeleton/AnimationState.h"
#include "kite/editor-support/skeleton/FrameEvent.h"

namespace skeleton {
namespace {

ObjectLifetime::Handler s_deleted = nullptr;
ObjectLifetime::Handler s_adopted = nullptr;
ObjectLifetime::Handler s_released = nullptr;

} // namespace

void ObjectLifetime::setHandlers(Handler deleted, Handler adopted, Handler released)
{
    s_deleted = deleted;
    s_adopted = adopted;
    s_released = released;
}

void ObjectLifetime::deleted(const void* address)
{
    // Pointers that scripts may set into runtime objects without ownership.
    FrameEvent::forgetTarget(address);
    AnimationState::forgetTarget(address);
    Animation::forgetArmature(address);
    if (s_deleted != nullptr)
        s_deleted(address);
}

void ObjectLifetime::adopted(const void* address)
{
    // A null address is dropped here, so a caller need not check its pointer first.
    if (s_adopted != nullptr && address != nullptr)
        s_adopted(address);
}

void ObjectLifetime::released(const void* address)
{
    if (s_released != nullptr && address != nullptr)
        s_released(address);
}

} // namespace skeleton
