#pragma once
// One armature: its bones by name and the data version of the file that
// defined it.

#include "kite/core/objects/KTDictionary.h"

#include <string>

namespace kite::extension {

class KTBoneData;

class KTArmatureData : public KTObject
{
public:
    KTArmatureData() = default;

    bool init() { return true; }
    /// Replaces an earlier bone of the same name.
    void addBoneData(KTBoneData* boneData);
    /// Null when there is no bone of that name.
    KTBoneData* getBoneData(const char* boneName);

    std::string name;
    /// Retains its KTBoneData, keyed by bone name.
    KTDictionary bones;
    float version = 0.1f;
};

} // namespace kite::extension
