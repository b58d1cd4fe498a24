#pragma once
// The key frames of one bone in one movement, in time order.

#include "kite/core/objects/KTArray.h"

#include <string>

namespace kite::extension {

class KTFrameData;

class KTMovementBoneData : public KTObject
{
public:
    KTMovementBoneData() = default;

    /// Empties frames; always true.
    virtual bool init();
    void addFrameData(KTFrameData* frameData);
    /// The frame at index; callers stay below frames.count().
    KTFrameData* getFrameData(int index);

    /// Start offset of the track, as a fraction of the movement.
    float delay = 0;
    /// Speed scale of the track.
    float scale = 1;
    /// Frames of the track.
    float duration = 0;
    /// The bone's name.
    std::string name;
    /// Retains its KTFrameData.
    KTArray frames;
};

} // namespace kite::extension
