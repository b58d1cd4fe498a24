#pragma once
// All movements of one armature, by name and in the order they were added.

#include "kite/core/objects/KTDictionary.h"

#include <string>
#include <vector>

namespace kite::extension {

class KTMovementData;

class KTAnimationData : public KTObject
{
public:
    KTAnimationData() = default;

    /// Stored under its name (replacing an earlier one); the name is listed
    /// again in movementNames even when it was there.
    void addMovement(KTMovementData* movData);
    KTMovementData* getMovement(const char* movementName);
    /// Distinct movements held (not the length of movementNames).
    int getMovementCount();

    /// The armature's name.
    std::string name;
    /// Retains its KTMovementData, keyed by movement name.
    KTDictionary movements;
    std::vector<std::string> movementNames;
};

} // namespace kite::extension
