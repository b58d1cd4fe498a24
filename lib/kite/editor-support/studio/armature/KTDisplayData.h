#pragma once
// One thing a bone can show. The kinds (sprite, nested armature, particle)
// derive from it and set displayType; a plain display data has type 3.

#include "kite/core/objects/KTObject.h"

#include <string>

namespace kite::extension {

/// The display kinds of displayType; other values read from files are kept.
enum KTDisplayType { KT_DISPLAY_SPRITE = 0, KT_DISPLAY_ARMATURE = 1, KT_DISPLAY_PARTICLE = 2, KT_DISPLAY_MAX = 3 };

class KTDisplayData : public KTObject
{
public:
    KTDisplayData() = default;

    /// Takes over displayName and displayType.
    virtual void copy(KTDisplayData* displayData);

    int displayType = KT_DISPLAY_MAX;
    /// Image name, nested armature name or particle plist path, by kind.
    std::string displayName;
};

} // namespace kite::extension
