/*
 * Forwards each typed visit to visitObject, the one method a concrete visitor must supply.
 * Overriding a single overload takes that type out of the fallback, while the others still arrive
 * as plain objects. The class headers are needed because converting to a KTObject pointer requires
 * the complete types.
 */
#include "kite/core/objects/KTDataVisitor.h"

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTBool.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTDouble.h"
#include "kite/core/objects/KTFloat.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/core/objects/KTSet.h"
#include "kite/core/objects/KTString.h"

namespace kite {

// A visitor that does not care about a type treats it as a plain object.

void KTDataVisitor::visit(const KTBool* p)
{
    visitObject(p);
}

void KTDataVisitor::visit(const KTInteger* p)
{
    visitObject(p);
}

void KTDataVisitor::visit(const KTFloat* p)
{
    visitObject(p);
}

void KTDataVisitor::visit(const KTDouble* p)
{
    visitObject(p);
}

void KTDataVisitor::visit(const KTString* p)
{
    visitObject(p);
}

void KTDataVisitor::visit(const KTArray* p)
{
    visitObject(p);
}

void KTDataVisitor::visit(const KTDictionary* p)
{
    visitObject(p);
}

void KTDataVisitor::visit(const KTSet* p)
{
    visitObject(p);
}

} // namespace kite
