#pragma once
// The process-wide dispatcher of sound events, made on first use and never
// destroyed.

#include "kite/editor-support/skeleton/EventDispatcher.h"

namespace skeleton {

class SoundEventManager : public EventDispatcher
{
public:
    static SoundEventManager* getInstance();

    /// Throws std::invalid_argument "Singleton already constructed!" when
    /// the instance exists.
    SoundEventManager();
};

} // namespace skeleton
