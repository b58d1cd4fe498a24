/*
 * Frees a skin's slots, either on destruction or on an earlier explicit dispose.
 */
#include "kite/editor-support/skeleton/SkinData.h"

#include "kite/editor-support/skeleton/SlotData.h"

namespace skeleton {

SkinData::~SkinData()
{
    dispose();
}

void SkinData::dispose()
{
    for (SlotData* slot : slots)
        delete slot;
    slots.clear();
}

} // namespace skeleton
