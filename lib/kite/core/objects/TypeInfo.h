#pragma once
// Class identity for the script bindings: an engine class that implements
// TypeInfo returns the hash of its run-time type name as its id.

#include "kite/core/objects/KTStringHash.h"

#include <typeinfo>

namespace kite {

class TypeInfo {
public:
    /// The class's id: a 32-bit hash held in a long, never negative.
    virtual long getClassTypeInfo() = 0;

protected:
    // Objects are never deleted through this interface.
    ~TypeInfo() = default;
};

/// The id of class T: getHashCodeByString of typeid(T).name(), computed on the
/// first call (once, even with concurrent first calls) and kept from then on.
template <typename T>
long ktClassTypeId()
{
    static const long id = getHashCodeByString(typeid(T).name());
    return id;
}

} // namespace kite
