#pragma once
// The copy interface at the root of every engine object.

namespace kite {

class KTObject;
class KTZone;

class KTCopying
{
public:
    /// A new object owned by the caller (reference count 1, not autoreleased),
    /// or null when the class cannot be copied. A null zone asks for a fresh
    /// object; a zone holding an object asks the class to fill that object.
    virtual KTObject* copyWithZone(KTZone* pZone);
    virtual ~KTCopying() = default;
};

} // namespace kite
