/*
 * Boxes a double in an autoreleased object and routes visitors to their KTDouble overload.
 */
#include "kite/core/objects/KTDouble.h"

#include "kite/core/objects/KTDataVisitor.h"

namespace kite {

KTDouble* KTDouble::create(double v)
{
    return static_cast<KTDouble*>((new KTDouble(v))->autorelease());
}

void KTDouble::acceptVisitor(KTDataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace kite
