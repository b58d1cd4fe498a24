#pragma once
// Root of the skeleton runtime's polymorphic objects (display objects,
// texture atlases, armatures): a virtual destructor, so an owner deletes any
// of them through this type, and a mark of the one runtime container (a
// slot, a skeleton node) that owns it, so none is deleted twice.

#include "kite/editor-support/skeleton/ObjectLifetime.h"

namespace skeleton {

class Object
{
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    /// Tells ObjectLifetime, with the address of this part (an engine
    /// display's Object part lies apart from its engine object).
    virtual ~Object() { ObjectLifetime::deleted(this); }

    /// Marks the object owned; false (nothing changed) when it is owned already.
    bool takeOwnership()
    {
        if (m_owned)
            return false;
        m_owned = true;
        return true;
    }

private:
    bool m_owned = false;
};

} // namespace skeleton
