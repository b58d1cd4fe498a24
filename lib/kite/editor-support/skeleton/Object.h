#pragma once
// Root of the skeleton runtime's polymorphic objects (display objects,
// texture atlases): a virtual destructor, so an owner deletes any of them
// through this type.

namespace skeleton {

class Object
{
public:
    virtual ~Object() = default;
};

} // namespace skeleton
