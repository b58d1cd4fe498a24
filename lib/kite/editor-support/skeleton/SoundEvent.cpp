/*
 * Binds the sound event's type name to the one in ConstValues.
 */
#include "kite/editor-support/skeleton/SoundEvent.h"

#include "kite/editor-support/skeleton/ConstValues.h"

namespace skeleton {

const std::string& SoundEvent::SOUND = ConstValues::SOUND;

} // namespace skeleton
