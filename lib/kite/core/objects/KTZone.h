#pragma once
// The holder through which a class's copy hands the object it is filling to
// its base class's copy, so each class in a hierarchy copies only its own fields.

namespace kite {

class KTObject;

class KTZone
{
public:
    explicit KTZone(KTObject* pObject = nullptr) : m_pCopyObject(pObject) {}

    /// The object being filled; not owned by the zone.
    KTObject* m_pCopyObject;
};

} // namespace kite
