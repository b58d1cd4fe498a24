/*
 * Creates the shared audio manager, with its initialised notice sent through the main queue.
 */
#include "kite/audio/ios/CDAsynchInitialiser.h"

#include "kite/audio/ios/CDAudioManager.h"

namespace kite {

void CDAsynchInitialiser::main()
{
    CDAudioManager::sharedManager(CDAudioManager::InitialisedNotice::OnMainQueue);
}

} // namespace kite
