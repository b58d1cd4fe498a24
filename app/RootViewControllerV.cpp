/*
 * Answers the platform's rotation queries for a wide screen, accepting landscape turned to either
 * side and refusing portrait.
 */
#include "app/RootViewControllerV.h"

namespace kite {

bool RootViewControllerV::shouldAutorotateToInterfaceOrientation(int orientation)
{
    return orientation == kInterfaceOrientationLandscapeRight
           || orientation == kInterfaceOrientationLandscapeLeft;
}

unsigned RootViewControllerV::supportedInterfaceOrientations()
{
    return kInterfaceOrientationMaskLandscape;
}

} // namespace kite
