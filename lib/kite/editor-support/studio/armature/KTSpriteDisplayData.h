#pragma once
// A display that shows a sprite frame (displayName), placed by its skin
// transform relative to the bone.

#include "kite/editor-support/studio/armature/KTBaseData.h"
#include "kite/editor-support/studio/armature/KTDisplayData.h"

namespace kite::extension {

class KTSpriteDisplayData : public KTDisplayData
{
public:
    KTSpriteDisplayData() { displayType = KT_DISPLAY_SPRITE; }

    /// The name and type, and the skin when displayData is a sprite display.
    void copy(KTDisplayData* displayData) override;

    /// Owned by value: the skin's offset from the bone.
    KTBaseData skin;
};

} // namespace kite::extension
