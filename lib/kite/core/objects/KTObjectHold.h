#pragma once
// A reference held for the length of one operation. A container that holds
// itself (directly or through its elements), kept alive only by that entry,
// would be freed in the middle of the operation that removes the entry; the
// hold lets the operation finish first, and the object goes when the hold
// ends.

#include "kite/core/objects/KTObject.h"

namespace kite {

class KTObjectHold
{
public:
    explicit KTObjectHold(KTObject* object) : m_pObject(object) { m_pObject->retain(); }
    ~KTObjectHold() { m_pObject->release(); }
    KTObjectHold(const KTObjectHold&) = delete;
    KTObjectHold& operator=(const KTObjectHold&) = delete;

private:
    KTObject* m_pObject;
};

} // namespace kite
