#pragma once
// Base of the events an armature reports while it plays. Made with new by
// the runtime and deleted by the dispatcher right after its listeners ran
// (not through the reference count): a listener must not keep one.

#include "kite/core/objects/KTObject.h"

#include <string>

namespace skeleton {

class Event : public kite::KTObject
{
public:
    explicit Event(const std::string& type) : type(type) {}

    std::string getType() const { return type; }

    std::string type;
};

} // namespace skeleton
