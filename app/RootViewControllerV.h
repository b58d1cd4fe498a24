#pragma once
// The root view controller for landscape screens, to which the game moves
// the GL view when a screen needs the wide layout.

#include "kite/host/ViewController.h"

namespace kite {

class RootViewControllerV : public ViewController
{
public:
    /// Landscape right and landscape left.
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;
    unsigned supportedInterfaceOrientations() override;
    bool prefersStatusBarHidden() override { return true; }
};

} // namespace kite
