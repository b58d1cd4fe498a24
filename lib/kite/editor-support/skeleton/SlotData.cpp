/*
 * Deletes the slot's displays and empties the list, so a second dispose deletes nothing twice.
 */
#include "kite/editor-support/skeleton/SlotData.h"

#include "kite/editor-support/skeleton/DisplayData.h"

namespace skeleton {

SlotData::~SlotData()
{
    dispose();
}

void SlotData::dispose()
{
    for (DisplayData* display : displays)
        delete display;
    displays.clear();
}

} // namespace skeleton
