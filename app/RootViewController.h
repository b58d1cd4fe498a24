#pragma once
// The root view controller for portrait screens: the game's screens start
// in portrait, with the GL view as the controller's view.

#include "kite/host/ViewController.h"

namespace kite {

class RootViewController : public ViewController
{
public:
    /// Portrait and portrait upside down.
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;
    unsigned supportedInterfaceOrientations() override;
    bool prefersStatusBarHidden() override { return true; }
};

} // namespace kite
