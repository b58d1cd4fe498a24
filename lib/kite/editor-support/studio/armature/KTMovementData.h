#pragma once
// One movement (animation clip): its timing and the track of each bone.

#include "kite/core/objects/KTDictionary.h"

#include <string>

namespace kite::extension {

class KTMovementBoneData;

class KTMovementData : public KTObject
{
public:
    KTMovementData() = default;

    /// Stored under the bone's name, replacing an earlier track of it.
    void addMovementBoneData(KTMovementBoneData* movBoneData);
    /// Null when the movement has no track of that bone.
    KTMovementBoneData* getMovementBoneData(const char* boneName);

    std::string name;
    /// Frames of the movement.
    int duration = 0;
    float scale = 1;
    /// Frames blending in from the previous movement.
    int durationTo = 0;
    /// Frames the movement takes when played with tweening.
    int durationTween = 0;
    bool loop = true;
    /// An easing type of KTTweenFunction for the whole movement.
    int tweenEasing = 0;
    /// Retains its KTMovementBoneData, keyed by bone name.
    KTDictionary movementBones;
};

} // namespace kite::extension
