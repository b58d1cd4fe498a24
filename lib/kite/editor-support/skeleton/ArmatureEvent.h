#pragma once
// The armature re-sorted its slots ("zOrderUpdated").

#include "kite/editor-support/skeleton/Event.h"

namespace skeleton {

class ArmatureEvent : public Event
{
public:
    static const std::string& Z_ORDER_UPDATED;

    explicit ArmatureEvent(const std::string& type) : Event(type) {}
};

} // namespace skeleton
