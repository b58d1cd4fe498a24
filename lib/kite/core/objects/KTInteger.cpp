/*
 * Builds boxed integers already handed to the autorelease pool, and sends visitors to their
 * integer overload.
 */
#include "kite/core/objects/KTInteger.h"

#include "kite/core/objects/KTDataVisitor.h"

namespace kite {

KTInteger* KTInteger::create(int v)
{
    return static_cast<KTInteger*>((new KTInteger(v))->autorelease());
}

void KTInteger::acceptVisitor(KTDataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace kite
