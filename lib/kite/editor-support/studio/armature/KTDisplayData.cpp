/*
 * Copies the base fields of a display data, its name and type.
 */
#include "kite/editor-support/studio/armature/KTDisplayData.h"

namespace kite::extension {

void KTDisplayData::copy(KTDisplayData* displayData)
{
    displayName = displayData->displayName;
    displayType = displayData->displayType;
}

} // namespace kite::extension
