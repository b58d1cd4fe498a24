#pragma once
// The application object: one per process, found through sharedApplication.
// The game's application class derives from it and answers the life-cycle
// calls; this class runs the main loop and answers the platform questions.
// Main thread only.

#include "kite/core/platform/ios/KTApplicationProtocol.h"

#include <string>

namespace kite {

class KTApplication : public KTApplicationProtocol
{
public:
    /// The live application, or null when none exists.
    static KTApplication* sharedApplication();

    /// Becomes the shared application.
    KTApplication();
    /// Stops being the shared application.
    ~KTApplication() override;
    KTApplication(const KTApplication&) = delete;
    KTApplication& operator=(const KTApplication&) = delete;

    /// applicationDidFinishLaunching and, when it succeeds, the display
    /// link's main loop. 0.
    int run();
    /// Hands the interval (seconds) to the display-link driver.
    void setAnimationInterval(double interval) override;
    /// From the first preferred language of the device.
    ktLanguageType getCurrentLanguage() override;
    /// kTargetIpad on a pad, else kTargetIphone.
    TargetPlatform getTargetPlatform() override;
    /// The bundle's short version string.
    std::string getAppVersion();
};

} // namespace kite
