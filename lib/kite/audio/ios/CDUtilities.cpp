#include "kite/audio/ios/CDUtilities.h"

#include "kite/host/AppSandbox.h"

#include <filesystem>

namespace kite {

namespace fs = std::filesystem;

namespace {

/// The bundle's file for a relative path, empty when there is none.
std::string bundleResourcePath(const fs::path& relative)
{
    const fs::path bundle = fs::path(AppSandbox::sharedSandbox()->getBundlePath()).lexically_normal();
    const fs::path resource = (bundle / relative).lexically_normal();
    // Only files inside the bundle are its resources.
    const fs::path inside = resource.lexically_relative(bundle);
    if (inside.empty() || *inside.begin() == "..")
        return {};
    std::error_code error;
    return fs::is_regular_file(resource, error) ? resource.string() : std::string();
}

} // namespace

std::string CDUtilities::fullPathFromRelativePath(const std::string& path)
{
    if (path.empty() || path.front() == '/')
        return path;
    const fs::path relative(path);
    if (!relative.has_filename())
        return path;
    const std::string found = bundleResourcePath(relative);
    return found.empty() ? path : found;
}

} // namespace kite
