/*
 * Creates autoreleased boolean boxes and lets a visitor handle them as their concrete type.
 */
#include "kite/core/objects/KTBool.h"

#include "kite/core/objects/KTDataVisitor.h"

namespace kite {

KTBool* KTBool::create(bool v)
{
    return static_cast<KTBool*>((new KTBool(v))->autorelease());
}

void KTBool::acceptVisitor(KTDataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace kite
