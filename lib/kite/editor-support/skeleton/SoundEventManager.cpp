/*
 * Makes the sound dispatcher on the first getInstance call and returns that same object
 * afterwards; the constructor throws once s_pInstance is set.
 */
#include "kite/editor-support/skeleton/SoundEventManager.h"

#include <stdexcept>

namespace skeleton {
namespace {

SoundEventManager* s_pInstance = nullptr;

} // namespace

SoundEventManager* SoundEventManager::getInstance()
{
    if (s_pInstance == nullptr)
        s_pInstance = new SoundEventManager();
    return s_pInstance;
}

SoundEventManager::SoundEventManager()
{
    if (s_pInstance != nullptr)
        throw std::invalid_argument("Singleton already constructed!");
}

} // namespace skeleton
