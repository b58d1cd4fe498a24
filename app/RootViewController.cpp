/*
 * Answers the platform's rotation queries for a portrait screen, accepting the upright and the
 * upside-down orientation and refusing landscape.
 */
#include "app/RootViewController.h"

namespace kite {

bool RootViewController::shouldAutorotateToInterfaceOrientation(int orientation)
{
    return orientation == kInterfaceOrientationPortrait
           || orientation == kInterfaceOrientationPortraitUpsideDown;
}

unsigned RootViewController::supportedInterfaceOrientations()
{
    return kInterfaceOrientationMaskPortrait;
}

} // namespace kite
