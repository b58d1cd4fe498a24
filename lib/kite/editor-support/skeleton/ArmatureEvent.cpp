/*
 * Gives the event its type by referring to the ConstValues string.
 */
#include "kite/editor-support/skeleton/ArmatureEvent.h"

#include "kite/editor-support/skeleton/ConstValues.h"

namespace skeleton {

const std::string& ArmatureEvent::Z_ORDER_UPDATED = ConstValues::Z_ORDER_UPDATED;

} // namespace skeleton
