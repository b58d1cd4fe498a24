#pragma once
// Path helpers of the audio engine.

#include <string>

namespace kite {

class CDUtilities {
public:
    /// An absolute path unchanged; a relative one ("sounds/x.wav") as the
    /// path of that resource in the application bundle when the bundle has
    /// it, else unchanged. Names that climb out of the bundle ("../x") are
    /// not looked up there.
    static std::string fullPathFromRelativePath(const std::string& path);
};

} // namespace kite
