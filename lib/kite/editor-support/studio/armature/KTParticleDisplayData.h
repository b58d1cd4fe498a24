#pragma once
// A display that shows a particle system; displayName is its plist path,
// already joined with the armature file's folder.

#include "kite/editor-support/studio/armature/KTDisplayData.h"

namespace kite::extension {

class KTParticleDisplayData : public KTDisplayData
{
public:
    KTParticleDisplayData() { displayType = KT_DISPLAY_PARTICLE; }
};

} // namespace kite::extension
