#pragma once
// A display that shows a nested armature, named by displayName.

#include "kite/editor-support/studio/armature/KTDisplayData.h"

namespace kite::extension {

class KTArmatureDisplayData : public KTDisplayData
{
public:
    KTArmatureDisplayData() { displayType = KT_DISPLAY_ARMATURE; }
};

} // namespace kite::extension
