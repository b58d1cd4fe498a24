#pragma once
// Where the loaders tell that a game's asset (an image, a sheet, a font, a
// sound, a layout, a map...) did not load. Each loader still logs and goes
// on as before; a reporter set by the host (the player's strict runs) may
// also count the failure. Main thread only.

#include <functional>

namespace kite {

class KTAssetFailure
{
public:
    /// Receives the file as the game named it and the call that failed.
    using Reporter = std::function<void(const char* file, const char* call)>;

    /// Replaces the reporter; an empty one reports nowhere (the default).
    static void setReporter(Reporter reporter);
    /// Hands the failure to the reporter, if any; a null file is "(none)".
    static void report(const char* file, const char* call);
};

} // namespace kite
