/*
 * Supplies an action whose update and step do nothing. Copies and reverses are simply fresh
 * instances, since it has no state of its own to carry over.
 */
#include "kite/core/actions/ExtraAction.h"

namespace kite {

ExtraAction* ExtraAction::create()
{
    return ktAutoreleasedIf(new ExtraAction(), true);
}

KTObject* ExtraAction::copyWithZone(KTZone*)
{
    // Owned by the caller, unlike the autoreleased result of create.
    return new ExtraAction();
}

ExtraAction* ExtraAction::reverse()
{
    return create();
}

void ExtraAction::update(float) {}

void ExtraAction::step(float) {}

} // namespace kite
