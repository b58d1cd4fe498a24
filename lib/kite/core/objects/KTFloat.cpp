/*
 * Boxes a float in an autoreleased object and routes visitors to their KTFloat overload.
 */
#include "kite/core/objects/KTFloat.h"

#include "kite/core/objects/KTDataVisitor.h"

namespace kite {

KTFloat* KTFloat::create(float v)
{
    return static_cast<KTFloat*>((new KTFloat(v))->autorelease());
}

void KTFloat::acceptVisitor(KTDataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace kite
